/*
 * Builds its JSON by reading the home scene's components at the moment of the call and changes
 * none of them. Both public functions look for a MainMenu first and take its absence to mean that
 * the home scene is not open. References may be empty, so each is tested before use and a missing
 * part is reported as null or false.
 */
#include "app/home_state.h"

#include <algorithm>
#include <vector>

#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/home/DownloadOverlay.h"
#include "game/home/LevelSelector.h"
#include "game/home/MainMenu.h"
#include "game/home/PopupManager.h"
#include "game/home/SliderController.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The part is set to show; its panel may be hidden all the same (the loading screen's list).
template <class T>
bool shownSelf(const engine::Ref<T>& part) {
    if (!part) return false;
    // A GameObject is asked directly, a component through the object that owns it.
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return part->activeSelf();
    else
        return part->gameObject().activeSelf();
}

// Unlike shownSelf, this also needs every ancestor to be active.
bool shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

Json loading() {
    const auto* screen = engine::findObjectOfType<game::SliderController>(true);
    if (!screen) return nullptr;
    return {{"shown", shown(screen->loadingPanel)},
            {"value", screen->slider ? Json(screen->slider->value) : Json(nullptr)},
            {"paused", screen->isPaused}};
}

// Null means that the overlay is hidden, "" that it shows but has no label.
Json overlay(const game::LevelSelector& entry) {
    if (!shownSelf(entry.downloadOverlay)) return nullptr;
    const engine::Text* label = game::download::labelOf(entry.downloadOverlay.get());
    return label ? Json(label->text) : Json("");
}

Json playCaption(const game::LevelSelector& entry) {
    // The child count is tested before child(0) is asked for. Only that first child is searched
    // for the caption.
    if (!entry.PlayButton || entry.PlayButton->gameObject().childCount() == 0) return nullptr;
    const auto* caption = entry.PlayButton->gameObject().child(0)->getComponent<engine::Text>();
    return caption ? Json(caption->text) : Json(nullptr);
}

Json levels() {
    auto entries = engine::Runtime::current().findObjectsOfType<game::LevelSelector>(true);
    // Sorting makes the output independent of the order in which entries are found: levels 3, 1, 2
    // are listed as 1, 2, 3.
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->LevelNo < b->LevelNo; });
    Json list = Json::array();
    for (const game::LevelSelector* entry : entries)
        list.push_back({{"n", entry->LevelNo},
                        {"locked", shownSelf(entry->LevelLocked)},
                        {"play", shownSelf(entry->PlayButton)},
                        {"replay", shownSelf(entry->ReplayButton)},
                        {"complete", shownSelf(entry->LevelComplete)},
                        {"current", shownSelf(entry->LevelActive)},
                        {"overlay", overlay(*entry)},
                        {"fill", entry->progressBarImage ? Json(entry->progressBarImage->fillAmount)
                                                         : Json(nullptr)},
                        {"caption", playCaption(*entry)},
                        {"offline", shownSelf(entry->offlineNote)}});
    return list;
}

Json openPanels(const game::MainMenu& menu, const game::PopupManager* popups) {
    Json names = Json::array();
    // Pointers avoid copying the references, and their order here fixes the order of the names.
    for (const auto* panel : {&menu.loadingUI, &menu.mainMenuUI, &menu.cloudObj})
        if (shown(*panel)) names.push_back((*panel)->name());
    if (popups && shown(popups->LevelLockedPopup))
        names.push_back(popups->LevelLockedPopup->name());
    return names;
}

}  // namespace

Json homeState() {
    // The same three keys appear in both results. A null lockedPopup means no home scene, while
    // false means that the popup is not showing.
    if (!engine::findObjectOfType<game::MainMenu>())
        return {{"loading", nullptr}, {"levels", nullptr}, {"lockedPopup", nullptr}};
    const auto* popups = engine::findObjectOfType<game::PopupManager>();
    return {{"loading", loading()},
            {"levels", levels()},
            {"lockedPopup", popups && shown(popups->LevelLockedPopup)}};
}

Json homePanels() {
    const auto* menu = engine::findObjectOfType<game::MainMenu>();
    if (!menu) return Json::array();
    return openPanels(*menu, engine::findObjectOfType<game::PopupManager>());
}

}  // namespace app
