/*
 * Translates sorting layers between the names in scene files and the indices they are ordered by.
 */
#include "engine/render/sorting_layer.h"

#include <nlohmann/json.hpp>

#include <array>

namespace engine {
namespace {
// The position is the index that layers are compared by, so the order here is the drawing order.
// "Default" has to stay at 1, the index a new SortingLayer starts with.
constexpr std::array<const char*, 6> kLayerNames = {"Background", "Default", "Objects",
                                                    "Front",      "UI",      "Cursor Layer"};
}

// The match is exact, including case: "Objects" gives 2, "objects" nothing.
std::optional<SortingLayer> SortingLayer::fromName(std::string_view name) {
    for (size_t i = 0; i < kLayerNames.size(); ++i)
        if (name == kLayerNames[i]) return SortingLayer{static_cast<int>(i)};
    return std::nullopt;
}

const char* SortingLayer::name() const {
    // at() throws for an index outside the table, negative ones included.
    return kLayerNames.at(static_cast<size_t>(index));
}

// On an error the value keeps what it held before.
void FieldCodec<SortingLayer>::read(const Json& in, SortingLayer& value, LoadContext& ctx,
                                    const char* name) {
    if (!in.is_string()) {
        detail::typeError(ctx, name, "a sorting layer name");
        return;
    }
    auto layer = SortingLayer::fromName(in.get<std::string>());
    if (!layer) {
        detail::fieldError(ctx, name,
                           "names an unknown sorting layer '" + in.get<std::string>() + "'");
        return;
    }
    value = *layer;
}

void FieldCodec<SortingLayer>::write(Json& out, const SortingLayer& value, SaveContext&) {
    out = value.name();
}

}  // namespace engine
