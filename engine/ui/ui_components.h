#pragma once
namespace engine {
// Registers Canvas, RectTransform, Image, Text, Button, Slider, Toggle and ScrollRect for scene
// files and installs the pointer routing of UI::installPointerSystem(). Safe to call repeatedly;
// call it after the input module's frame system is installed, so controls see this frame's
// pointer.
void registerUiComponents();
}  // namespace engine
