#pragma once
// A findable object of the level. Its scene object's name equals its group's `nameOfItem`; an
// animated one sits as the first child of a holder that carries the animator and the collider.
#include <string>

#include "engine/scene/component.h"
#include "game/core/Tally.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Item;
class GameManager;

class HiddenObjects : public engine::Component {
public:
    engine::Ref<Item> item;
    std::string indexNo = "0";  // decimal; assigned by SaveSystem
    bool animated = false;
    Tally objsByCompass;                                 // working copy of the compass record
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // taken at start
    // Inactive object of the scene copied as the found-object bubble (PickedDialog).
    engine::Ref<engine::GameObject> pickDialogTemplate;
    bool savedNotLanded = false;  // the find is saved and still flying to its card

    void start() override;
    void reflect(engine::Fields& f) override;

    // The bookkeeping of a find, at the tap: bubble, counters, saved key, analytics.
    void GrowAndDisappear();
    // At the landing on the card: counts the find when its key says found.
    void checkItem();
    void AlreadyFound();
    // Restore at level start: count, then remove.
    void checkItem1();
    void AlreadyFound1();
    // Restore that removes without counting.
    void checkItem2();
    void AlreadyFound2();
    void AssignIndex(const std::string& index);

private:
    bool isFound() const;
    // The holder when animated, else this object.
    engine::GameObject& removable() const;
    void applyFindToAutoHints();
    void reportHintedFind() const;
    void showBubble();
    void countObjectsForAnalytics() const;
    static int findsSavedNotLanded();
    int findsOfMyGroupInFlight() const;
    void creditBooster();
    void recordCompassFind();
    int indexAsNumber() const;
};

}  // namespace game
