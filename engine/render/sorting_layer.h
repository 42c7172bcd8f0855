#pragma once
// Named sorting layers of sprites (and of canvases drawn in the world pass), back to front:
// "Background", "Default", "Objects", "Front", "UI", "Cursor Layer" (for what must pass above
// the HUD). A scene file names a layer by text; an unknown name is a load error.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/fields.h"

namespace engine {

struct SortingLayer {
    int index = 1;  // "Default"

    static std::optional<SortingLayer> fromName(std::string_view name);
    const char* name() const;
    constexpr auto operator<=>(const SortingLayer&) const = default;
};

template <>
struct FieldCodec<SortingLayer> {
    static void read(const Json& in, SortingLayer& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const SortingLayer& value, SaveContext&);
};

}  // namespace engine
