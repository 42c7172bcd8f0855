#pragma once
// The picture its object shows under high contrast in place of its own (on its SpriteRenderer
// or its UI Image): a lens, the hint's glow or the compass then changes its shape as well as its
// colour. accessibility::applyHighlight sets it as it tints the object.
#include <string>

#include "engine/scene/component.h"

namespace game {

class HighContrastPicture : public engine::Component {
public:
    std::string contrastSprite;  // a picture of the scene's, as a sprite names it

    // Shows the contrast picture, or the object's own one again.
    void show(bool highContrast);
    void reflect(engine::Fields& f) override;

private:
    std::string* shownSprite();

    std::string ownSprite_;
    bool ownSpriteKnown_ = false;
};

}  // namespace game
