/*
 * Each builder returns a plain nlohmann::json value and keeps no state, so calls can be nested in
 * any order. The component builders yield single objects with a "type" key; object() wraps them
 * with a name and optional children, and captionButton() shows the whole chain.
 */
#include "tools/levelgen/ui_json.h"

#include "tools/levelgen/ui_kit_art.h"

namespace levelgen::ui {

json rect(json anchor, json pivot, json at, json size) {
    // The same point goes into both anchors, so the size comes from sizeDelta alone. It is needed
    // twice, hence copied where the other arguments are moved.
    return {{"type", "RectTransform"},
            {"anchorMin", anchor},
            {"anchorMax", anchor},
            {"pivot", std::move(pivot)},
            {"anchoredPosition", std::move(at)},
            {"sizeDelta", std::move(size)}};
}

json fill(float inset) {
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: an inset of 8
    // gives -16, which the centred pivot splits into 8 per side.
    return {{"type", "RectTransform"},    {"anchorMin", {0, 0}},
            {"anchorMax", {1, 1}},        {"pivot", {0.5, 0.5}},
            {"anchoredPosition", {0, 0}}, {"sizeDelta", {-2 * inset, -2 * inset}}};
}

json panel(const std::string& colour, bool takesPresses) {
    return {{"type", "Image"}, {"color", colour}, {"raycastTarget", takesPresses}};
}

json picture(const std::string& sprite) {
    return {{"type", "Image"}, {"sprite", sprite}, {"color", "#ffffff"}, {"raycastTarget", false}};
}

json roundedPanel(json colour, bool takesPresses) {
    return {{"type", "Image"},
            {"sprite", kPanelPicture},
            {"sliceBorder", kPanelSliceBorder},
            {"overhang", kPanelOverhang},
            {"color", std::move(colour)},
            {"raycastTarget", takesPresses}};
}

json label(const std::string& text, float fontSize, const std::string& colour,
           const std::string& alignment) {
    return {{"type", "Text"},
            {"text", text},
            {"fontSize", fontSize},
            {"color", colour},
            {"alignment", alignment}};
}

json titleLabel(const std::string& text, float fontSize, const std::string& colour) {
    json out = label(text, fontSize, colour);
    out["face"] = "display";
    return out;
}

json listOf(json items) {
    // Only a lone object is wrapped; an array passes through unchanged, even when empty.
    if (items.is_object()) return json::array({std::move(items)});
    return items;
}

json object(const std::string& name, json components, json children) {
    json out = {{"name", name}, {"components", listOf(std::move(components))}};
    // Without children the key is left out rather than written as an empty list.
    if (!children.empty()) out["children"] = listOf(std::move(children));
    return out;
}

json withId(json object, const std::string& id) {
    // Replaces an id the object already has.
    object["id"] = id;
    return object;
}

json button(const std::string& target, const std::string& method, json argument) {
    return {{"type", "Button"},
            {"onClick", {{{"target", target}, {"method", method}, {"argument", argument}}}}};
}

json captionButton(const std::string& name, json placement, const std::string& colour,
                   const std::string& caption, float fontSize, json press) {
    // The caption keeps 8 px from the button's sides, however large the text is drawn.
    json words = fill();
    // Only the width shrinks; fill(8) would also cut 8 px from the top and bottom.
    words["sizeDelta"] = {-16, 0};
    return object(name, {std::move(placement), roundedPanel(colour, true), std::move(press)},
                  {object("Caption", {std::move(words), label(caption, fontSize)})});
}

}  // namespace levelgen::ui
