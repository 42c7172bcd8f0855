#include "game/level/HintArrowFollow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/ScreenSpace.h"
#include "game/level/ZoomEffectScript.h"

namespace game {

void HintArrowFollow::reflect(engine::Fields& f) {
    f.field("needle", needle)
        .field("cards", cards)
        .field("tray", tray)
        .field("topClearance", topClearance);
}

void HintArrowFollow::start() {
    designedCardSizes_.clear();
    for (const auto& card : cards) {
        const auto* rect = card ? card->getComponent<engine::RectTransform>() : nullptr;
        designedCardSizes_.push_back(rect ? rect->sizeDelta : engine::Vec2{});
    }
}

void HintArrowFollow::update() {
    if (!needle) return;
    auto* lens = engine::findObjectOfType<ZoomEffectScript>();
    needle->setActive(lens != nullptr);
    if (!lens) return;
    target = &lens->gameObject();
    layOutBesideLens();
    keepOverAnchor();
    const engine::Vec2 toLens = target->position().xy() - needle->position().xy();
    const float degrees = std::atan2(toLens.y, toLens.x) * 180 / std::numbers::pi_v<float>;
    needle->setRotation(degrees + 90);
}

engine::RectTransform* HintArrowFollow::shownCard(size_t& index) const {
    for (index = 0; index < cards.size() && index < designedCardSizes_.size(); ++index)
        if (cards[index] && cards[index]->activeInHierarchy())
            if (auto* rect = cards[index]->getComponent<engine::RectTransform>()) return rect;
    return nullptr;
}

// The card's words are drawn no larger than their rectangle holds, so at the large text size
// the card grows to what the words ask for, never below the size the scene gave it.
void HintArrowFollow::fitToWords(engine::RectTransform& card, engine::Vec2 designed) const {
    const engine::GameObject* label = card.gameObject().findChild("Label");
    const auto* words = label ? label->getComponent<engine::Text>() : nullptr;
    const auto* wordsRect = label ? label->getComponent<engine::RectTransform>() : nullptr;
    if (!words || !wordsRect) return;
    const engine::Vec2 around = card.size() - wordsRect->size();
    const engine::Vec2 asked{words->preferredWidth(), words->preferredHeight()};
    const engine::Vec2 needed = asked + around + engine::Vec2{2, 2} * kWordsPadding;
    card.sizeDelta = {std::max(designed.x, needed.x), std::max(designed.y, needed.y)};
}

void HintArrowFollow::layOutBesideLens() {
    auto* anchor = gameObject().getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    const engine::Camera* main = engine::Camera::main();
    auto* ring = target ? target->getComponent<engine::SpriteRenderer>() : nullptr;
    if (!anchor || !canvas || !main || !ring) return;
    const float scale = canvas->scaleFactor();
    callout::Request request;
    request.wider = canvas->screenRect();
    request.wider.h = std::max(0.0f, request.wider.h - topClearance * scale);
    request.area = request.wider;
    if (const auto* trayRect = tray ? tray->getComponent<engine::RectTransform>() : nullptr) {
        const engine::Rect below = trayRect->screenRect();
        const float top = request.area.y + request.area.h;
        request.area.y = std::clamp(below.y + below.h, request.area.y, top);
        request.area.h = top - request.area.y;
    }
    const engine::Rect lens = ring->bounds();
    const engine::Vec2 low = main->worldToScreenPoint(engine::Vec2{lens.x, lens.y});
    const engine::Vec2 high =
        main->worldToScreenPoint(engine::Vec2{lens.x + lens.w, lens.y + lens.h});
    request.target = (low + high) / 2;
    request.targetRadius = std::max(std::fabs(high.x - low.x), std::fabs(high.y - low.y)) / 2;
    request.arrowSize = anchor->sizeDelta * scale;
    request.gap = kGap * scale;
    request.preferred = side_;
    size_t index = 0;
    engine::RectTransform* card = shownCard(index);
    if (card) {
        fitToWords(*card, designedCardSizes_[index]);
        request.cardSize = card->sizeDelta * scale;
    }
    const callout::Layout layout = callout::layOut(request);
    side_ = layout.side;
    placeAtScreenPoint(*anchor, layout.arrow.center());
    if (card)
        placeAtScreenPoint(*card, {layout.card.x + card->pivot.x * layout.card.w,
                                   layout.card.y + card->pivot.y * layout.card.h});
}

void HintArrowFollow::keepOverAnchor() {
    auto* anchor = gameObject().getComponent<engine::RectTransform>();
    engine::Camera* main = engine::Camera::main();
    if (!anchor || !main) return;
    if (const auto point = worldPointOf(*anchor)) needle->setPosition({*point, 0});
    const float scale = main->orthographicSize / kReferenceSize;
    needle->setLocalScale({scale, scale});
}

}  // namespace game
