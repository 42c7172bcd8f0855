#pragma once
// Turns the UI of active canvases into draw commands, in the order of walkUi(): Images (pictures
// or plain panels, with their fill) and Text lines, clipped by scroll views and scaled with
// their objects' localScales.
#include "engine/render/draw_list.h"
#include "engine/scene/runtime.h"

namespace engine {

struct UiNode;
class Image;
class Text;
class Canvas;

class UiComposer {
public:
    // The overlay pass: the canvases not drawn in the world pass, by sortingOrder.
    void compose(Runtime& rt, DrawList& out);
    void composeCanvas(Canvas& canvas, DrawList& out);

private:
    void drawNode(const UiNode& node, DrawList& out);
    void drawImage(Image& image, const UiNode& node, DrawList& out);
    void drawText(const Text& text, const UiNode& node, DrawList& out);
};

}  // namespace engine
