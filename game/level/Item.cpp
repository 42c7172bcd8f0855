#include "game/level/Item.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/Accessibility.h"
#include "game/core/ClampedSum.h"
#include "game/core/NumberText.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/hud/HudPanels.h"
#include "game/level/hud/HudProgress.h"

namespace game {

void Item::reflect(engine::Fields& f) {
    f.field("count", count)
        .field("maxSize", maxSize)
        .field("countText", countText)
        .field("nameOfItem", nameOfItem)
        .field("nameDialog", nameDialog)
        .field("tick", tick)
        .field("nameDialogText", nameDialogText)
        .field("itemProgressBar", itemProgressBar)
        .field("isAllItemFound", isAllItemFound)
        .field("scrollRect", scrollRect)
        .field("completedSound", completedSound);
    f.method("OpenNameDialog", &Item::OpenNameDialog)
        .method("_DisableNameDialog", &Item::_DisableNameDialog)
        .method("IncreaseCount", &Item::IncreaseCount);
}

void Item::start() {
    if (nameDialogText) nameDialogText->text = nameOfItem;
    UpdateText();
    int filled = 0;
    // Stores the tray positions of cards that are already complete, from left to right: complete
    // cards at 2 and 7 give 2, 7 and then zeros. The array has one entry per examined position, so
    // it cannot overflow.
    for (int position = 0; position < kTrayPositions; ++position) {
        const Item* card = cardAt(position);
        if (card && card->isAllItemFound)
            CompletedItemsArr[static_cast<size_t>(filled++)] = position;
    }
    for (int j = 0; j < totalCompletedItems; ++j)
        if (Item* card = cardAt(CompletedItemsArr[static_cast<size_t>(j)])) card->lastIndexSet = j;
}

void Item::update() {
    stepCountPop();
    const int placeBefore = gameObject().siblingIndex();
    if (count >= kGroupSize) gameObject().setSiblingIndex(-1);
    if (count == kGroupSize) settle();
    if (isSwapped) swapWithSettledPlace();
    if (gameObject().siblingIndex() != placeBefore) layOutTray();
}

void Item::IncreaseCount() {
    if (isAllItemFound) return;
    ++count;
    if (itemProgressBar) itemProgressBar->fillAmount = static_cast<float>(count) / maxSize;
    UpdateText();
    if (HudProgress* progress = HudProgress::current()) progress->IncreaseProgressBar();
    if (maxSize == static_cast<float>(count)) isAllItemFound = true;
}

void Item::UpdateText() {
    if (countText) countText->text = std::to_string(count) + " / " + shortestText(maxSize);
}

std::string Item::GetCount() const {
    return CountWithPending(0);
}

std::string Item::CountWithPending(int pending) const {
    return std::to_string(addClamped(count + 1, pending)) + " / " + shortestText(maxSize);
}

void Item::OpenNameDialog() {
    if (HudPanels* panels = HudPanels::current()) panels->CloseAllItemsDialogs();
    if (nameDialog) nameDialog->setActive(true);
    startCoroutine(DisableNameDialog());
}

engine::Routine Item::DisableNameDialog() {
    // The bubble closes itself after this wait, through the same method that is exposed for
    // closing it directly.
    co_await engine::seconds(1.25f);
    _DisableNameDialog();
}

void Item::_DisableNameDialog() {
    if (nameDialog) nameDialog->setActive(false);
}

namespace {
// The tick grows from small past its size and settles, rocking as it lands, while the card takes
// its new place.
constexpr float kTickPopFrom = 0.3f, kTickPopPeak = 1.4f;
constexpr float kTickGrowSeconds = 0.18f, kTickSettleSeconds = 0.14f;
constexpr float kTickWobbleDegrees = 14, kTickWobbles = 1.5f;  // swings over the whole pop
// A landing find's count grows by this fraction and settles within this time.
constexpr float kCountPopGrowth = 0.35f, kCountPopSeconds = 0.22f;

engine::Vec2 scaleBetween(float from, float to, float elapsed, float seconds) {
    const float s = from + (to - from) * engine::clamp01(elapsed / seconds);
    return {s, s};
}

// A swing that dies away to rest by the end of the pop.
float wobbleDegrees(float elapsed, float seconds) {
    const float left = 1 - engine::clamp01(elapsed / seconds);
    return kTickWobbleDegrees * left *
           std::sin(2 * std::numbers::pi_v<float> * kTickWobbles * elapsed / seconds);
}
}  // namespace

void Item::PopCount() {
    if (!countText || accessibility::reducedMotion()) return;
    countPopSeconds_ = 0;
}

// Up to its peak and back in one smooth hump; a second find restarts it from its start.
void Item::stepCountPop() {
    if (countPopSeconds_ < 0 || !countText) return;
    countPopSeconds_ += engine::Time::deltaTime();
    const float t = engine::clamp01(countPopSeconds_ / kCountPopSeconds);
    const float scale = t < 1 ? 1 + kCountPopGrowth * std::sin(std::numbers::pi_v<float> * t) : 1;
    countText->gameObject().setLocalScale({scale, scale});
    if (t >= 1) countPopSeconds_ = -1;
}

void Item::CelebrateCompletion() {
    if (engine::GameObject* copy = tickWhereTheCardIs()) startCoroutine(popAndRemove(copy));
    const GameManager* manager = GameManager::instance.get();
    if (!completedSound.empty() && manager && manager->soundSource)
        manager->soundSource->playOneShot(completedSound);
}

// The card itself leaves for the end of the tray, mostly out of view, in the next frame; a copy
// of its tick on the viewport, over the card's place, is what the player sees pop.
engine::GameObject* Item::tickWhereTheCardIs() const {
    const auto* card = gameObject().getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    // Without a tick, canvas or viewport there is nothing to pop; the caller then skips the
    // animation but still plays the sound.
    if (!tick || !card || !canvas || !scrollRect || !scrollRect->viewport) return nullptr;
    engine::RectTransform& viewport = *scrollRect->viewport;
    engine::GameObject* copy =
        engine::Runtime::current().scenes().instantiate(*tick, &viewport.gameObject());
    auto* rect = copy ? copy->getComponent<engine::RectTransform>() : nullptr;
    // A copy without a rectangle is still returned, so that popAndRemove destroys it at the end.
    if (!rect) return copy;
    const engine::Rect place = card->screenRect(), view = viewport.screenRect();
    const float pixels = canvas->scaleFactor();
    // With both anchors in one corner, sizeDelta is the full size and anchoredPosition is measured
    // from that corner of the viewport.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0.5f};
    // Screen rectangles are in pixels and layout values in canvas units: at a scale factor of 2, a
    // card 200 pixels wide gives a width of 100.
    rect->sizeDelta = engine::Vec2{place.w, place.h} / pixels;
    rect->anchoredPosition = (place.center() - engine::Vec2{view.x, view.y}) / pixels;
    // The card's own tick is switched on only in settle, so its copy can start out inactive.
    copy->setActive(true);
    return copy;
}

// With reduced motion the tick only shows over the card's place for the same time.
engine::Routine Item::popAndRemove(engine::Ref<engine::GameObject> copy) {
    constexpr float kSeconds = kTickGrowSeconds + kTickSettleSeconds;
    const bool still = accessibility::reducedMotion();
    float elapsed = 0;
    while (elapsed < kSeconds && copy) {
        if (!still) {
            copy->setLocalScale(
                elapsed < kTickGrowSeconds
                    ? scaleBetween(kTickPopFrom, kTickPopPeak, elapsed, kTickGrowSeconds)
                    : scaleBetween(kTickPopPeak, 1, elapsed - kTickGrowSeconds,
                                   kTickSettleSeconds));
            copy->setLocalRotation(wobbleDegrees(elapsed, kSeconds));
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    if (copy) engine::destroy(copy.get());
}

engine::GameObject* Item::content() const {
    if (!scrollRect || !scrollRect->content) return nullptr;
    return &scrollRect->content->gameObject();
}

Item* Item::cardAt(int position) const {
    engine::GameObject* tray = content();
    // The negative test comes before the cast, which would otherwise turn the position into a huge
    // index. A child without an Item also gives null, so callers check the result.
    if (!tray || position < 0 || static_cast<size_t>(position) >= tray->childCount())
        return nullptr;
    return tray->child(static_cast<size_t>(position))->getComponent<Item>();
}

// Runs once, at the fifth count: the card gets its tick and its place among the settled cards.
void Item::settle() {
    // Stepping past kGroupSize is what stops update from settling the card again on the next
    // frame.
    count = kGroupSize + 1;
    for (int position = 0; position < kTrayPositions; ++position) {
        const Item* card = cardAt(position);
        if (card && card->isAllItemFound) ++totalCompletedItems;
    }
    // The second bound keeps j inside the array whatever the total is.
    for (int j = 0; j < totalCompletedItems && j < kTrayPositions; ++j)
        if (Item* card = cardAt(CompletedItemsArr[static_cast<size_t>(j)])) card->lastIndexSet = j;
    isSwapped = true;
    // The tick takes the place of the count text on a settled card.
    if (countText) countText->text.clear();
    if (tick) tick->setActive(true);
}

void Item::swapWithSettledPlace() {
    isSwapped = false;
    engine::GameObject* tray = content();
    // Settled places are handed out from the far end: lastIndexSet 0 gives position 11 and 2 gives
    // 9. In a tray too short for that position, the card stays at the end, where update put it.
    const int place = kTrayPositions - 1 - lastIndexSet;
    if (!tray || place < 0 || static_cast<size_t>(place) >= tray->childCount()) return;
    engine::GameObject& a = gameObject();
    engine::GameObject& b = *tray->child(static_cast<size_t>(place));
    // Read before the first move, which shifts the cards in between. With A at 11 and B at 9, A
    // goes to 9 and B to 11, and the card at 10 ends up back at 10.
    const int formerA = a.siblingIndex();
    a.setSiblingIndex(place);
    b.setSiblingIndex(formerA);
    // The tray slot list keeps every card exactly once, so flights still find their card.
    if (!CrossPosition::instance) return;
    auto& slots = CrossPosition::instance->collectionAreaItems;
    auto slotOf = [&](const engine::GameObject& card) {
        for (auto& slot : slots)
            if (slot && &slot->gameObject() == &card) return &slot;
        return static_cast<engine::Ref<engine::RectTransform>*>(nullptr);
    };
    auto* slotA = slotOf(a);
    auto* slotB = slotOf(b);
    // Swapped only when both cards are listed; a one-sided change would list one card twice and
    // lose the other.
    if (slotA && slotB) std::swap(*slotA, *slotB);
}

// The tray content has no layout of its own: cards keep their anchored places. After a reorder
// the places, left to right, are handed out again in child order, so the order is what is seen.
void Item::layOutTray() const {
    engine::GameObject* tray = content();
    if (!tray) return;
    std::vector<engine::RectTransform*> cards;
    std::vector<float> places;
    for (const auto& child : tray->children())
        if (auto* rect = child->getComponent<engine::RectTransform>()) {
            // Each child with a rectangle adds one entry to both lists, so they stay equal in
            // length and share an index below.
            cards.push_back(rect);
            places.push_back(rect->anchoredPosition.x);
        }
    // Only the x values are sorted. With places 0, 100 and 200 and child order C, A, B, card C
    // gets 0, A gets 100 and B gets 200.
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < cards.size(); ++i) cards[i]->anchoredPosition.x = places[i];
}

}  // namespace game
