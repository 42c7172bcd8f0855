/*
 * Walks the object's subtree once at start and records each image and text with the colour it has
 * then. After that each frame compares the key's presence with the last state applied, and
 * repaints only when the two differ.
 */
#include "game/level/TutorialLockLook.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"

namespace game {

namespace {

engine::Color fadedColour(engine::Color c) {
    c.a *= TutorialLockLook::kFadedAlpha;
    return c;
}

}  // namespace

void TutorialLockLook::start() {
    // Recording comes first, since colours taken after a fade would make the faded look the
    // original. Children added later are not recorded.
    collect(gameObject());
    apply(!engine::Prefs::hasKey(keys::StandardModeOnBoarding));
}

void TutorialLockLook::collect(engine::GameObject& object) {
    if (auto* image = object.getComponent<engine::Image>())
        images_.emplace_back(image, image->color);
    if (auto* text = object.getComponent<engine::Text>()) texts_.emplace_back(text, text->color);
    for (size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i));
}

void TutorialLockLook::lateUpdate() {
    const bool locked = !engine::Prefs::hasKey(keys::StandardModeOnBoarding);
    if (locked != faded_) apply(locked);
}

// Works from the recorded colour, not the current one, so repeated fades do not compound: an alpha
// of 0.5 becomes 0.2 each time.
void TutorialLockLook::apply(bool faded) {
    faded_ = faded;
    for (auto& [image, original] : images_)
        if (image) image->color = faded ? fadedColour(original) : original;
    for (auto& [text, original] : texts_)
        if (text) text->color = faded ? fadedColour(original) : original;
}

}  // namespace game
