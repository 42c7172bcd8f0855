#pragma once
// A card that grows to hold its words: words are drawn no larger than their rectangle holds, so
// at the large text size a card sized for normal text would keep them small. Each frame the
// card's rectangle becomes what its child "Label" asks for at the current text scale, with
// `padding` reference pixels round the words, never below the size the scene gave it; the label
// is stretched over the card.
#include "engine/scene/component.h"

namespace game {

class CardFitsWords : public engine::Component {
public:
    float padding = 8;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    engine::Vec2 designed_;  // the card's size in the scene
};

}  // namespace game
