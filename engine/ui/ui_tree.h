#pragma once
// Walks the UI of the loaded scenes: the active root Canvases by sortingOrder, then hierarchy
// order, and within each its active objects parent first, children in child order. Every object
// is visited with its rectangle on screen and the clip that scroll views put on it. Drawing and
// hit tests share this walk, so what is hit is what is seen.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/runtime.h"

namespace engine {

class Canvas;

struct UiNode {
    GameObject* object;
    Rect rect;                 // screen pixels, bottom-left origin
    std::optional<Rect> clip;  // drawing and hits are limited to this, when set
    float scaleFactor;         // of the node's Canvas
    Vec2 scale;                // the localScales of the node and its ancestors, multiplied
};

// True when p lies in the node's rectangle and clip.
bool nodeContains(const UiNode& node, Vec2 p);

void walkUi(Runtime& rt, const std::function<void(const UiNode&)>& visit);
// The same walk over one Canvas's UI.
void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

// Active root canvases in drawing order.
std::vector<Canvas*> rootCanvases(Runtime& rt);

}  // namespace engine
