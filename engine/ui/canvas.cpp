#include "engine/ui/canvas.h"

#include <nlohmann/json.hpp>

#include "engine/core/screen.h"
#include "engine/ui/ui_composer.h"

namespace engine {
namespace {
constexpr const char* kRenderModeNames[] = {"overlay", "camera"};
}

void FieldCodec<CanvasRenderMode>::read(const Json& in, CanvasRenderMode& value, LoadContext& ctx,
                                        const char* name) {
    if (in.is_string()) {
        for (int i = 0; i < 2; ++i) {
            if (in.get<std::string>() == kRenderModeNames[i]) {
                value = static_cast<CanvasRenderMode>(i);
                return;
            }
        }
    }
    detail::typeError(ctx, name, "\"overlay\" or \"camera\"");
}

void FieldCodec<CanvasRenderMode>::write(Json& out, const CanvasRenderMode& value, SaveContext&) {
    out = kRenderModeNames[static_cast<int>(value)];
}

float Canvas::scaleFactor() const {
    return referenceResolution.y > 0 ? static_cast<float>(Screen::height()) / referenceResolution.y
                                     : 1.0f;
}

Rect Canvas::screenRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Canvas* Canvas::of(const GameObject& object) {
    Canvas* found = nullptr;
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
