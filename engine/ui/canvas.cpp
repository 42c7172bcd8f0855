/*
 * Ties a canvas to the screen: its scale, its rectangle, which canvas an object belongs to, and
 * whether it draws among the world's sprites. The world pass drawing is handed to a UiComposer,
 * and the render mode is stored by name in scene files.
 */
#include "engine/ui/canvas.h"

#include "engine/core/screen.h"
#include "engine/scene/enum_names.h"
#include "engine/ui/ui_composer.h"

namespace engine {
namespace {
// In the order of CanvasRenderMode's enumerators; keep the two in step.
constexpr const char* kRenderModeNames[] = {"overlay", "camera"};
}

void FieldCodec<CanvasRenderMode>::read(const Json& in, CanvasRenderMode& value, LoadContext& ctx,
                                        const char* name) {
    detail::readEnumName(in, value, kRenderModeNames, ctx, name, "\"overlay\" or \"camera\"");
}

void FieldCodec<CanvasRenderMode>::write(Json& out, const CanvasRenderMode& value, SaveContext&) {
    detail::writeEnumName(out, value, kRenderModeNames);
}

float Canvas::scaleFactor() const {
    // Width plays no part: a 1440 pixel high screen over a 720 reference gives 2 at any width. A
    // zero or negative reference height falls back to 1 instead of dividing.
    return referenceResolution.y > 0 ? static_cast<float>(Screen::height()) / referenceResolution.y
                                     : 1.0f;
}

Rect Canvas::screenRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Canvas* Canvas::of(const GameObject& object) {
    Canvas* found = nullptr;
    // Climbs to the root without stopping at the first match, so each higher canvas replaces the
    // one found below it.
    for (const GameObject* go = &object; go; go = go->parent())
        if (auto* c = go->getComponent<Canvas>()) found = c;
    return found;
}

bool Canvas::drawsInWorld() const {
    // A nested canvas draws with the root it lays out in.
    return renderMode == CanvasRenderMode::Camera && of(gameObject()) == this;
}

void Canvas::drawInWorld(DrawList& out) {
    UiComposer().composeCanvas(*this, out);
}

void Canvas::reflect(Fields& f) {
    f.field("referenceResolution", referenceResolution)
        .field("renderMode", renderMode)
        .field("sortingLayer", sortingLayer)
        .field("sortingOrder", sortingOrder);
}

}  // namespace engine
