/*
 * Defines the analytics module, whose callback registers the three component types, each under its
 * class name. It creates no component; their work begins in their own awake() and start().
 */
#include "engine/scene/component_registry.h"
#include "game/analytics/EventLogger.h"
#include "game/analytics/FacebookSDK.h"
#include "game/analytics/InstallReferrer.h"
#include "game/modules.h"

namespace game {

const engine::Module analyticsModule{"analytics", [] {
                                         using engine::ComponentRegistry;
                                         ComponentRegistry::add<EventLogger>("EventLogger");
                                         ComponentRegistry::add<InstallReferrer>("InstallReferrer");
                                         ComponentRegistry::add<FacebookSDK>("FacebookSDK");
                                     }};

}  // namespace game
