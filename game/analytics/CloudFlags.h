#pragma once
// What the event logger reads from the cloud services: the level variant table (index =
// level - 1; 0 is the plain level).
#include <cstdint>
#include <vector>

namespace game {

struct CloudFlags {
    std::vector<std::int32_t> levelVariant;
};

// The cloud component's flags as they stand now; without the component, an empty table.
CloudFlags cloudFlags();

}  // namespace game
