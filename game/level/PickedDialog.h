#pragma once
// The bubble over a found object: its picture, its group's name and count; scales with the
// camera zoom and destroys itself a second after it is set up.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class PickedDialog : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::ui::Image> baseImage;
    float padding = 30;  // added to the text's preferred width
    engine::Ref<engine::RectTransform> dialogBox;
    float initialCameraSize = 0;
    engine::Vec3 fixedScale{1, 1, 1};

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    // sprite: a picture name.
    void Setup(const std::string& sprite, const std::string& countText,
               const std::string& itemName);
    engine::Routine DisableIt();

private:
    void followCamera();
};

}  // namespace game
