/*
 * Publishes the decoration components to the engine: one function pairs component types with
 * string names in the registry, and a module object carries that function under the name "decor".
 * A new type needs both its header included above and an entry in the function. The strings are
 * independent of the class names and sometimes spelled differently, so neither can be derived from
 * the other.
 */
#include "game/modules.h"

#include "engine/scene/component_registry.h"
#include "game/decor/BusPathFollow.h"
#include "game/decor/Cabin.h"
#include "game/decor/CarPathFollow.h"
#include "game/decor/DanceAnimationController.h"
#include "game/decor/EyePupilController.h"
#include "game/decor/FerrisWheel.h"
#include "game/decor/FishPathFollow.h"
#include "game/decor/ForwardReverseMovement.h"
#include "game/decor/HorsePathFollow.h"
#include "game/decor/JellyAnimation.h"
#include "game/decor/KoiPathFollow.h"
#include "game/decor/LineMovementCode.h"
#include "game/decor/NeonGlowEffect.h"
#include "game/decor/PathFollow.h"
#include "game/decor/PathFollow1.h"
#include "game/decor/PathFollowVollyBall.h"
#include "game/decor/PendulumMovement.h"
#include "game/decor/PirateWalk.h"
#include "game/decor/RandomMovement.h"
#include "game/decor/RickyMoty.h"
#include "game/decor/SpriteFollow.h"
#include "game/decor/SpriteMovement.h"
#include "game/decor/SpriteScaleFlipper.h"
#include "game/decor/StageLightEffect.h"
#include "game/decor/SunGlareAnimation.h"
#include "game/decor/Swimming.h"
#include "game/decor/TicketCollector.h"
#include "game/decor/Tree2DA.h"
#include "game/decor/UniqueStageLightEffect.h"

namespace game {

namespace {
void addDecorTypes() {
    using engine::ComponentRegistry;
    // Path followers, swings and turners.
    ComponentRegistry::add<BusPathFollow>("BusPathFollow");
    ComponentRegistry::add<FishPathFollow>("FishPathFollow");
    // The underscore and the small f belong to the registered name, so renaming the class must
    // leave this string as it is.
    ComponentRegistry::add<KoiPathFollow>("Koi_Pathfollow");
    ComponentRegistry::add<RickyMoty>("RickyMoty");
    ComponentRegistry::add<PathFollow>("pathfollow");
    // Has an entry of its own although it derives from PathFollow, because its constructor passes
    // true to the base and so sets up a different follower.
    ComponentRegistry::add<PathFollowVollyBall>("Path_Follow_VollyBall");
    ComponentRegistry::add<CarPathFollow>("carPathFollow");
    ComponentRegistry::add<HorsePathFollow>("HorsePathFollow");
    ComponentRegistry::add<SpriteFollow>("SpriteFollow");
    // PathFollow1 derives straight from Component, not from PathFollow, so a change to that class
    // does not reach it.
    ComponentRegistry::add<PathFollow1>("pathfollow1");
    ComponentRegistry::add<Swimming>("Swimming");
    ComponentRegistry::add<ForwardReverseMovement>("ForwardReverseMovement");
    ComponentRegistry::add<LineMovementCode>("LineMovementCode");
    ComponentRegistry::add<RandomMovement>("RandomMovement");
    ComponentRegistry::add<PendulumMovement>("PendulumMovement");
    ComponentRegistry::add<FerrisWheel>("FerrisWheel");
    ComponentRegistry::add<Cabin>("Cabin");
    ComponentRegistry::add<SpriteMovement>("SpriteMovement");
    // Sprite animations and light effects.
    ComponentRegistry::add<DanceAnimationController>("DanceAnimationController");
    ComponentRegistry::add<SpriteScaleFlipper>("SpriteScaleFlipper");
    ComponentRegistry::add<JellyAnimation>("JellyAnimation");
    ComponentRegistry::add<SunGlareAnimation>("SunGlareAnimation");
    ComponentRegistry::add<Tree2DA>("Tree2DA");
    ComponentRegistry::add<EyePupilController>("EyePupilController");
    ComponentRegistry::add<NeonGlowEffect>("NeonGlowEffect");
    ComponentRegistry::add<StageLightEffect>("StageLightEffect");
    ComponentRegistry::add<UniqueStageLightEffect>("UniqueStageLightEffect");
    ComponentRegistry::add<PirateWalk>("PirateWalk");
    ComponentRegistry::add<TicketCollector>("TicketCollector");
}
}  // namespace

// The function is handed over here, not called. A const at namespace scope is private to its
// source file unless an extern declaration comes first, so other code can name this object only
// through such a declaration.
const engine::Module decorModule{"decor", addDecorTypes};

}  // namespace game
