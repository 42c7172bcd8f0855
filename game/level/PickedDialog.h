#pragma once
// The bubble over a found object: its picture, its group's name and count; one size on screen
// whatever the zoom, kept whole inside the view below the top bar, and gone a second after it is
// set up.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PickedDialog : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> baseImage;
    float padding = 30;  // added to the text's preferred width
    engine::Ref<engine::RectTransform> dialogBox;
    engine::Vec3 fixedScale{1, 1, 1};  // its scale on the screen-space canvas
    float topMargin = 0;               // reference pixels kept clear at the top of the view

    void start() override;
    void reflect(engine::Fields& f) override;

    // sprite: a picture name.
    void Setup(const std::string& sprite, const std::string& countText,
               const std::string& itemName);
    engine::Routine DisableIt();

private:
    void fitToView();
    // Moves a bubble placed from the parent's lower-left corner back inside the parent.
    void keepInsideView();
    void keepClearOfOtherBubbles();
};

}  // namespace game
