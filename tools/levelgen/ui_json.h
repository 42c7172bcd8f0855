#pragma once
// Small builders of UI objects for the generated scenes and templates: rectangles in reference
// pixels of the 1280x720 canvas, plain panels, labels and buttons.
#include <nlohmann/json.hpp>
#include <string>

namespace levelgen::ui {

using nlohmann::json;

// anchor and pivot as [x, y] in 0..1 of the parent; at and size in reference pixels.
json rect(json anchor, json pivot, json at, json size);
// Stretched over the parent, less `inset` pixels on every side.
json fill(float inset = 0);
json panel(const std::string& colour, bool takesPresses = false);
json picture(const std::string& sprite);
// A rounded panel with a soft shadow (the UI kit's sliced panel picture) in `colour`.
json roundedPanel(json colour, bool takesPresses = false);
json label(const std::string& text, float fontSize, const std::string& colour = "#ffffff",
           const std::string& alignment = "center");
// A label in the display face, for titles and headers.
json titleLabel(const std::string& text, float fontSize, const std::string& colour = "#ffffff");
// A braced list of one JSON value is that value under clang and a list of it under GCC; the
// builders take a lone object where they want a list as a list of that one object.
json listOf(json items);
// An object with a name, its components and its children.
json object(const std::string& name, json components, json children = json::array());
// The object with the scene-file id `id`, by which calls and references ("#id") find it.
json withId(json object, const std::string& id);
// A Button whose press calls `method` on the object or component `target` ("#id").
json button(const std::string& target, const std::string& method, json argument = nullptr);
// A rounded button with a soft shadow in `colour` and a centred caption.
json captionButton(const std::string& name, json placement, const std::string& colour,
                   const std::string& caption, float fontSize, json press);

}  // namespace levelgen::ui
