#include "game/analytics/CloudFlags.h"

#include "engine/core/context.h"

namespace game {

namespace {

struct HeldFlags {
    CloudFlags flags{true, std::vector<std::int32_t>(10, 0)};
};

}  // namespace

CloudFlags cloudFlags() {
    return engine::Context::current().get<HeldFlags>().flags;
}

void setCloudFlags(CloudFlags flags) {
    engine::Context::current().get<HeldFlags>().flags = std::move(flags);
}

}  // namespace game
