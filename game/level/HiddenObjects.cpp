/*
 * Takes a hidden object from the tap to its card and restores it when a level is opened again.
 * GrowAndDisappear saves the find at the tap under the group's name and this object's index, and
 * checkItem adds it to the card at the landing. Between the two, savedNotLanded marks the find as
 * in flight, and the bubble and the analytics add such finds to the landed counts. The restoring
 * calls, checkItem1 and checkItem2, rely on the saved key alone.
 */
#include "game/level/HiddenObjects.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/analytics/EventLogger.h"
#include "game/core/BoosterKind.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/core/LevelSums.h"
#include "game/core/ScreenSpace.h"
#include "game/core/Tally.h"
#include "game/level/FindSparkle.h"
#include "game/level/GameManager.h"
#include "game/level/Item.h"
#include "game/level/PickedDialog.h"
#include "game/level/SaveSystem.h"
#include "game/level/hud/HudBoosters.h"

namespace game {

void HiddenObjects::start() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
}

void HiddenObjects::reflect(engine::Fields& f) {
    f.field("item", item)
        .field("indexNo", indexNo)
        .field("animated", animated)
        .field("pickDialogTemplate", pickDialogTemplate);
    f.method("GrowAndDisappear", &HiddenObjects::GrowAndDisappear)
        .method("checkItem", &HiddenObjects::checkItem)
        .method("checkItem1", &HiddenObjects::checkItem1)
        .method("checkItem2", &HiddenObjects::checkItem2)
        .method("AssignIndex", &HiddenObjects::AssignIndex);
}

// The order matters. The hint stages are settled first, and the find is saved and flagged before
// the analytics count, which would otherwise miss it. Without a sprite renderer the bubble still
// shows, but nothing is saved, counted or credited.
void HiddenObjects::GrowAndDisappear() {
    if (engine::Prefs::hasKey(keys::StandardModeOnBoarding)) applyFindToAutoHints();
    showBubble();
    if (!spriteRenderer) {
        engine::Log::error("The sprite renderer of hidden object '" + gameObject().name() +
                           "' is missing; the find is not saved.");
        return;
    }
    if (SaveSystem::instance && item) {
        SaveSystem::instance->SaveData(item->nameOfItem, indexNo);
        // Set only together with a save, so an object without a group or a save system does not
        // count as in flight.
        savedNotLanded = true;
    }
    countObjectsForAnalytics();
    creditBooster();
}

void HiddenObjects::applyFindToAutoHints() {
    GameManager* manager = GameManager::instance.get();
    if (!manager) {
        engine::Log::error("GameManager instance is null!");
        return;
    }
    if (manager->hintStageAnsweredByFind()) reportHintedFind();
}

void HiddenObjects::reportHintedFind() const {
    EventLogger* logger = engine::findObjectOfType<EventLogger>();
    if (!logger) {
        engine::Log::error("EventLogger is missing!");
        return;
    }
    const GameManager* manager = GameManager::instance.get();
    // Reports which timer fired last, 1 or 2, with 1 standing in when there is no manager.
    logger->AutoHintEvent(manager ? manager->typeEvent : 1, indexNo);
}

void HiddenObjects::showBubble() {
    if (!pickDialogTemplate || !item) return;
    // A copy beside the template, so a bubble of the HUD stays on the HUD's canvas.
    engine::GameObject* bubble = engine::Runtime::current().scenes().instantiate(
        *pickDialogTemplate, pickDialogTemplate->parent());
    if (!bubble) return;
    auto* rect = bubble->getComponent<engine::RectTransform>();
    // If the bubble has no rectangle or the point can't be placed on screen, it falls back to the
    // object's world position.
    if (!rect || !placeOverWorldPoint(*rect, gameObject().position().xy()))
        bubble->setPosition(gameObject().position());
    bubble->setRotation(0);
    bubble->setActive(true);
    if (engine::GameObject* layer = bubble->parent())
        FindSparkle::burst(*layer, gameObject().position().xy());
    auto* dialog = bubble->getComponent<PickedDialog>();
    if (!dialog) return;
    std::string sprite;
    // An animated object takes its picture from the first child of its holder, a plain one from
    // its own renderer. If neither has one, the bubble gets an empty sprite name.
    if (animated && gameObject().parent() && gameObject().parent()->childCount() > 0) {
        if (auto* first = gameObject().parent()->child(0)->getComponent<engine::SpriteRenderer>())
            sprite = first->sprite;
    } else if (spriteRenderer) {
        sprite = spriteRenderer->sprite;
    }
    // CountWithPending adds 1 for this find itself. With 2 landed and one more of the group in
    // flight, a group of 5 reads 4 / 5.
    dialog->Setup(sprite, item->CountWithPending(findsOfMyGroupInFlight()), item->nameOfItem);
}

// The landed count alone would lose the finds still in flight, which land (and count) later.
void HiddenObjects::countObjectsForAnalytics() const {
    const int level = engine::Prefs::getInt(keys::CURRENT_MAP_ID, 0);
    // With 7 finds landed in the level and 2 in flight, this one included, 9 is stored.
    engine::Prefs::setInt(
        keys::mapObjects(level),
        addClamped(engine::Prefs::getInt(keys::levelFoundCount(level), 0), findsSavedNotLanded()));
    // The total is summed again over the levels instead of being raised by one, so it has to
    // follow the write of this level's count.
    engine::Prefs::setInt(keys::TOTAL_OBJECTS, sumIntOverLevels(&keys::mapObjects));
    engine::Prefs::save();
}

// The find is credited to the booster active at the tap, and reported with it.
void HiddenObjects::creditBooster() {
    HudBoosters* boosters = HudBoosters::current();
    EventLogger* logger = engine::findObjectOfType<EventLogger>();
    const int groupCount = item ? item->GetCurrentCount() : 1;
    // Without a booster HUD this is None, so the Magnifier branches below can use the pointer
    // without testing it.
    const BoosterKind booster = boosters ? boosters->inUse() : BoosterKind::None;
    if (booster == BoosterKind::Compass) recordCompassFind();
    if (booster == BoosterKind::Magnifier && logger)
        logger->BoosterUsedEvent(boosters->adWatched(booster), 1, boosterId(booster), indexNo);
    if (logger) logger->ObjectFoundEvent(groupCount, boosterId(booster), indexNo);
    if (booster == BoosterKind::Magnifier) boosters->usageReported(booster);
}

void HiddenObjects::recordCompassFind() {
    const int finds = addClamped(engine::Prefs::getInt(keys::compassBoosterCount, 0), 1);
    engine::Prefs::setInt(keys::compassBoosterCount, finds);
    engine::Prefs::save();
    // Each object holds its own copy of the record, so it is read again before the entry is added.
    // Otherwise finds written by other objects would be lost on saving.
    if (engine::Prefs::hasKey(keys::objsByCompass))
        objsByCompass =
            parseTally(engine::Prefs::getString(keys::objsByCompass, ""), keys::objsByCompass);
    // Entries are numbered by the running count. If 3 finds were stored, this one becomes "id4",
    // with the object's index as its value.
    objsByCompass["id" + std::to_string(finds)] = indexAsNumber();
    engine::Prefs::setString(keys::objsByCompass, tallyText(objsByCompass));
    engine::Prefs::save();
}

// Finds of this object's group on their way to the card: the bubble counts them before they land,
// so two finds that come together (a magnet's) read 1 / 5 and 2 / 5.
int HiddenObjects::findsOfMyGroupInFlight() const {
    if (!SaveSystem::instance) return 0;
    int finds = 0;
    // This object is left out because CountWithPending already adds it.
    for (const auto& object : SaveSystem::instance->hiddenObjects)
        if (object && object.get() != this && object->savedNotLanded && object->item == item)
            ++finds;
    return finds;
}

int HiddenObjects::findsSavedNotLanded() {
    if (!SaveSystem::instance) return 0;
    int finds = 0;
    // Covers all groups of the level and includes the object just tapped, whose flag is set by
    // then.
    for (const auto& object : SaveSystem::instance->hiddenObjects)
        if (object && object->savedNotLanded) ++finds;
    return finds;
}

// Text that doesn't start with a number, or a number too large for int, leaves 0. Parsing stops at
// the first character that isn't a digit, so "12a" gives 12.
int HiddenObjects::indexAsNumber() const {
    int value = 0;
    std::from_chars(indexNo.data(), indexNo.data() + indexNo.size(), value);
    return value;
}

bool HiddenObjects::isFound() const {
    return SaveSystem::instance && item &&
           SaveSystem::instance->GetData(item->nameOfItem, indexNo) == 1;
}

// An animated object goes together with its holder, since removing the sprite alone would leave
// the holder's animator and collider in the scene.
engine::GameObject& HiddenObjects::removable() const {
    engine::GameObject* holder = gameObject().parent();
    return animated && holder ? *holder : gameObject();
}

void HiddenObjects::checkItem() {
    // Cleared before the count goes up, so the same find is not seen as both landed and in flight.
    savedNotLanded = false;
    if (!isFound()) return;
    AlreadyFound();
    if (!item) return;
    // Read after AlreadyFound, which may have just completed the group. The find that fills the
    // card gets the celebration and earlier ones the small pop.
    if (item->isAllItemFound)
        item->CelebrateCompletion();
    else
        item->PopCount();
}

void HiddenObjects::AlreadyFound() {
    if (item) item->IncreaseCount();
}

void HiddenObjects::checkItem1() {
    if (isFound()) AlreadyFound1();
}

void HiddenObjects::AlreadyFound1() {
    // The count comes first, while the object still exists. checkItem2 skips it for callers that
    // want the removal alone.
    AlreadyFound();
    engine::destroy(removable());
}

void HiddenObjects::checkItem2() {
    if (isFound()) AlreadyFound2();
}

void HiddenObjects::AlreadyFound2() {
    engine::destroy(removable());
}

// The index is part of the saved key, so changing it after a find makes isFound look up a
// different entry.
void HiddenObjects::AssignIndex(const std::string& index) {
    indexNo = index;
}

}  // namespace game
