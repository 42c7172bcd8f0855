#pragma once
// Turns the UI of the active canvases into draw commands, in the order of walkUi(): Images
// (pictures or plain panels, with their fill) and Text lines, clipped by scroll views.
#include "engine/render/draw_list.h"
#include "engine/scene/runtime.h"

namespace engine {

struct UiNode;
namespace ui {
class Image;
}
class Text;

class UiComposer {
public:
    void compose(Runtime& rt, DrawList& out);

private:
    void drawImage(ui::Image& image, const UiNode& node, DrawList& out);
    void drawText(const Text& text, const UiNode& node, DrawList& out);
};

}  // namespace engine
