/*
 * Sizes the card each frame from the label's preferred size, its margin inside the card and the
 * padding, with the starting size as the floor.
 */
#include "game/level/CardFitsWords.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

void CardFitsWords::reflect(engine::Fields& f) {
    f.field("padding", padding);
}

void CardFitsWords::start() {
    if (const auto* card = gameObject().getComponent<engine::RectTransform>())
        designed_ = card->size();
}

void CardFitsWords::update() {
    auto* card = gameObject().getComponent<engine::RectTransform>();
    const engine::GameObject* label = gameObject().findChild("Label");
    const auto* words = label ? label->getComponent<engine::Text>() : nullptr;
    const auto* wordsRect = label ? label->getComponent<engine::RectTransform>() : nullptr;
    if (!card || !words || !wordsRect) return;
    const engine::Vec2 around = card->size() - wordsRect->size();
    const engine::Vec2 asked{words->preferredWidth(), words->preferredHeight()};
    const engine::Vec2 needed = asked + around + engine::Vec2{2, 2} * padding;
    // Designed 300 by 100, total margins 20, words asking 310 by 60, padding 8: the card becomes
    // 346 by 100.
    const engine::Vec2 size{std::max(designed_.x, needed.x), std::max(designed_.y, needed.y)};
    // Adds the difference because sizeDelta equals the size only when the anchors coincide.
    card->sizeDelta += size - card->size();
}

}  // namespace game
