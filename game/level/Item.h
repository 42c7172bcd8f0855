#pragma once
// One card of the item tray: a group of hidden objects, its count and progress, its name
// bubble and tick; completed cards settle at the end of the tray.
#include <array>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class Item : public engine::Component {
public:
    static constexpr int kTrayPositions = 12;  // positions 0 to 11 are examined
    static constexpr int kGroupSize = 5;       // the settling step is tied to this count

    int count = 0;  // 6 once the completion step has run
    float maxSize = 20;
    engine::Ref<engine::Text> countText;
    std::string nameOfItem;
    engine::Ref<engine::GameObject> nameDialog;
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::Text> nameDialogText;
    engine::Ref<engine::Image> itemProgressBar;
    bool isAllItemFound = false;
    int totalCompletedItems = 0;
    int lastIndexSet = 0;
    std::array<int, kTrayPositions> CompletedItemsArr{};
    bool isSwapped = false;
    engine::Ref<engine::ScrollRect> scrollRect;
    std::string completedSound;  // clip played when a find completes the group

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    void IncreaseCount();
    void UpdateText();
    std::string GetCount() const;  // count + 1, " / ", maxSize
    // The same with `pending` more finds on their way to this card counted in.
    std::string CountWithPending(int pending) const;
    int GetCurrentCount() const { return count + 1; }
    std::string NameOfItem() const { return nameOfItem; }
    void OpenNameDialog();
    engine::Routine DisableNameDialog();
    void _DisableNameDialog();
    // A find has landed on the card: its count grows past its size and settles (not with reduced
    // motion).
    void PopCount();
    // A find landing has completed the group: a tick pops over the card's place and the sound
    // plays while the card moves to its settled place.
    void CelebrateCompletion();

private:
    engine::GameObject* content() const;
    Item* cardAt(int position) const;
    void settle();
    void swapWithSettledPlace();
    void layOutTray() const;
    engine::GameObject* tickWhereTheCardIs() const;
    engine::Routine popAndRemove(engine::Ref<engine::GameObject> copy);
    void stepCountPop();

    float countPopSeconds_ = -1;  // time into the count's pop; negative while none runs
};

}  // namespace game
