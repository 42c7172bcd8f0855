#pragma once
// Pointer hits on the UI and the routing of the primary pointer to its controls. A press goes to
// the nearest interactable Button, Toggle, Slider or InputField at or above the topmost raycast
// target under it; a press that moves more than kDragThreshold pixels inside a scroll view turns
// into that view's drag and the control's press is cancelled. Presses outside every raycast target
// are left to the game (UI::isPointerOverUI() is false there).
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Runtime;
class ScrollRect;

class UI {
public:
    static constexpr float kDragThreshold = 10;  // screen pixels

    // The topmost raycast target (an Image or Text with raycastTarget) of the active canvases at
    // a screen point; nullptr when the point is over no UI.
    static GameObject* raycast(Vec2 screen);
    static bool isOverUI(Vec2 screen) { return raycast(screen) != nullptr; }
    // Over the UI at the primary pointer's position.
    static bool isPointerOverUI();
    // The component a press at this point goes to: a control, else a scroll view; nullptr for
    // none.
    static Component* pressTarget(Vec2 screen);

    // Fills the runtime's Ui slot: routes the pointer to controls.
    static void installPointerSystem(Runtime& rt);
};

}  // namespace engine
