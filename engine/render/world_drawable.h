#pragma once
// A component other than a sprite that draws in the world pass, sorted among the sprites by its
// own sorting layer and order (then hierarchy order, as they are).
#include "engine/render/draw_list.h"
#include "engine/render/sorting_layer.h"

namespace engine {

class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    // False while it draws in another pass, or not at all.
    virtual bool drawsInWorld() const = 0;
    virtual SortingLayer worldSortingLayer() const = 0;
    virtual int worldSortingOrder() const = 0;
    // Appends its commands in target pixels.
    virtual void drawInWorld(DrawList& out) = 0;
};

}  // namespace engine
