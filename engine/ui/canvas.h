#pragma once
// The root of a screen-space UI. Its descendants' RectTransforms lay out against the whole game
// view; their sizes and offsets are in reference pixels, scaled to the screen by height (a
// 1280x720 reference on a 1920x1080 view scales by 1.5).
//
// An "overlay" canvas draws after the whole world, canvases by sortingOrder. A "camera" canvas
// draws in the world pass instead, sorted among the sprites by sortingLayer and sortingOrder, so
// sprites on a later layer pass above it; it is still laid out in screen space, and draws as an
// overlay while there is no main camera. Hits go through every canvas by sortingOrder alike.
#include "engine/render/sorting_layer.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/component.h"

namespace engine {

enum class CanvasRenderMode { Overlay, Camera };

template <>
struct FieldCodec<CanvasRenderMode> {
    // "overlay" or "camera"
    static void read(const Json& in, CanvasRenderMode& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const CanvasRenderMode& value, SaveContext&);
};

class Canvas : public Component, public WorldDrawable {
public:
    Vec2 referenceResolution{1280, 720};
    CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
    SortingLayer sortingLayer;  // camera mode only
    // Overlay canvases draw in this order, camera ones within their layer; hits take every
    // canvas in this order, then hierarchy order.
    int sortingOrder = 0;

    float scaleFactor() const;  // screen pixels per reference pixel
    Rect screenRect() const;    // the whole view, screen pixels, bottom-left origin

    // The Canvas an object lays out in: the topmost Canvas among it and its ancestors.
    static Canvas* of(const GameObject& object);

    bool drawsInWorld() const override;
    SortingLayer worldSortingLayer() const override { return sortingLayer; }
    int worldSortingOrder() const override { return sortingOrder; }
    void drawInWorld(DrawList& out) override;

    void reflect(Fields& f) override;
};

}  // namespace engine
