/*
 * Gives the scene loader the component types of level play, each under the name that scene files
 * use for it. The types are added in one function, which the module object at the end carries
 * together with the module's name; the app's module table runs it through that object. A component
 * missing from the list cannot be made from a scene by name, so a new one needs both its include
 * and its line here.
 */
#include "game/modules.h"

#include "engine/scene/component_registry.h"
#include "game/core/HighContrastPicture.h"
#include "game/core/Toast.h"
#include "game/level/CardFitsWords.h"
#include "game/level/CelebrationPop.h"
#include "game/level/CloudTransition.h"
#include "game/level/Compass.h"
#include "game/level/CompassUI.h"
#include "game/level/CrossPosition.h"
#include "game/level/FindSparkle.h"
#include "game/level/FoundText.h"
#include "game/level/GameManager.h"
#include "game/level/HiddenObjects.h"
#include "game/level/HiddenObjectsController.h"
#include "game/level/HintArrowFollow.h"
#include "game/level/Item.h"
#include "game/level/LevelCompletePanelController.h"
#include "game/level/Magnet.h"
#include "game/level/MouseManager.h"
#include "game/level/NoObjectFoundMagnet.h"
#include "game/level/PickedDialog.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/ProgressBar.h"
#include "game/level/RewardFlight.h"
#include "game/level/SaveSystem.h"
#include "game/level/SoundTrigger.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/TrayArrows.h"
#include "game/level/TrayMover.h"
#include "game/level/TutorialLockLook.h"
#include "game/level/TutorialSpotlight.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/ZoomEffectScript.h"

namespace game {

namespace {
// Toast and HighContrastPicture live in the core folder but are registered here with the level's
// own types. HudBoosters, HudPanels and HudProgress are absent because they are plain parts of
// UIManager, not components.
void addLevelTypes() {
    using engine::ComponentRegistry;
    // The strings are data that scenes refer to: renaming a class leaves its string as it is, and
    // changing a string breaks the scenes that use it.
    ComponentRegistry::add<SaveSystem>("SaveSystem");
    ComponentRegistry::add<HiddenObjects>("HiddenObjects");
    ComponentRegistry::add<HiddenObjectsController>("HiddenObjectsController");
    ComponentRegistry::add<Item>("Item");
    ComponentRegistry::add<PickedDialog>("PickedDialog");
    // The name comes from the class's own constant, so code that refers to the component by that
    // constant cannot drift from the registration.
    ComponentRegistry::add<FindSparkle>(FindSparkle::kName);
    ComponentRegistry::add<FoundText>("FoundText");
    ComponentRegistry::add<ProgressBar>("ProgressBar");
    ComponentRegistry::add<CrossPosition>("CrossPosition");
    ComponentRegistry::add<ZoomAndPan>("ZoomAndPan");
    ComponentRegistry::add<UIManager>("UIManager");
    ComponentRegistry::add<TrayMover>("TrayMover");
    ComponentRegistry::add<TrayArrows>("TrayArrows");
    ComponentRegistry::add<Toast>("Toast");
    ComponentRegistry::add<HighContrastPicture>("HighContrastPicture");
    ComponentRegistry::add<TutorialSpotlight>("TutorialSpotlight");
    ComponentRegistry::add<TutorialLockLook>("TutorialLockLook");
    ComponentRegistry::add<CelebrationPop>("CelebrationPop");
    ComponentRegistry::add<RewardFlight>("RewardFlight");
    ComponentRegistry::add<LevelCompletePanelController>("LevelCompletePanelController");
    ComponentRegistry::add<GameManager>("GameManager");
    ComponentRegistry::add<Magnet>("Magnet");
    ComponentRegistry::add<NoObjectFoundMagnet>("NoObjectFoundMagnet");
    ComponentRegistry::add<ZoomEffectScript>("ZoomEffectScript");
    ComponentRegistry::add<HintArrowFollow>("HintArrowFollow");
    ComponentRegistry::add<CardFitsWords>("CardFitsWords");
    ComponentRegistry::add<CompassUI>("CompassUI");
    ComponentRegistry::add<Compass>("Compass");
    ComponentRegistry::add<SoundTrigger>("SoundTrigger");
    ComponentRegistry::add<MouseManager>("MouseManager");
    ComponentRegistry::add<StandardModeOnBoarding>("StandardModeOnBoarding");
    ComponentRegistry::add<CloudTransition>("CloudTransition");
    ComponentRegistry::add<PowerUpOnBoarding>("PowerUpOnBoarding");
}
}  // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declaration in game/modules.h, included above, is what makes this one visible to the module
// table.
const engine::Module levelModule{"level", addLevelTypes};

}  // namespace game
