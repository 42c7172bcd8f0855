#include "game/level/PickedDialog.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_picture.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {
// The picture is fitted into this box, in UI units, keeping its aspect.
constexpr float kPictureBoxWidth = 177;
constexpr float kPictureBoxHeight = 156;
// The bubble is this many times smaller than the camera's orthographic size.
constexpr float kCameraSizeDivisor = 13;
}  // namespace

void PickedDialog::reflect(engine::Fields& f) {
    f.field("scoreText", scoreText)
        .field("baseImage", baseImage)
        .field("padding", padding)
        .field("dialogBox", dialogBox)
        .field("initialCameraSize", initialCameraSize)
        .field("fixedScale", fixedScale);
}

void PickedDialog::start() {
    if (engine::Camera* camera = engine::Camera::main())
        initialCameraSize = camera->orthographicSize / kCameraSizeDivisor;
    gameObject().setLocalScale(
        {initialCameraSize * fixedScale.x, initialCameraSize * fixedScale.y});
}

void PickedDialog::update() {
    followCamera();
}

void PickedDialog::followCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const float size = camera->orthographicSize / kCameraSizeDivisor;
    gameObject().setLocalScale({size * fixedScale.x, size * fixedScale.y});
}

void PickedDialog::Setup(const std::string& sprite, const std::string& countText,
                         const std::string& itemName) {
    if (!baseImage || !scoreText || !dialogBox) {
        engine::Log::warning("One or more required components are null.");
        return;
    }
    engine::SpritePictureCache pictures;
    const engine::SpritePicture* picture =
        pictures.resolve(sprite, gameObject().assets(), gameObject().name());
    const engine::Vec2 pixels = picture ? picture->sizeInPixels() : engine::Vec2{};
    if (pixels.x <= 0 || pixels.y <= 0) {
        engine::Log::warning("Sprite is null, cannot set up the UI.");
        return;
    }
    baseImage->sprite = sprite;
    const float factor = std::min(kPictureBoxWidth / pixels.x, kPictureBoxHeight / pixels.y);
    if (auto* rect = baseImage->gameObject().getComponent<engine::RectTransform>())
        rect->sizeDelta = pixels * factor;
    scoreText->text = itemName + "<br>" + countText;
    dialogBox->sizeDelta.x =
        std::max(dialogBox->sizeDelta.x, scoreText->preferredWidth() + padding);
    startCoroutine(DisableIt());
}

engine::Routine PickedDialog::DisableIt() {
    co_await engine::seconds(1);
    engine::destroy(gameObject());
}

}  // namespace game
