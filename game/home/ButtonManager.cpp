/*
 * Keeps one of three tabs coloured as selected. start remembers the home tab's colour and gives
 * each tab that is set a listener; a tap then paints all tabs with the remembered colour and the
 * tapped one with selectedColor.
 */
#include "game/home/ButtonManager.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

namespace {

engine::Image* imageOf(engine::Button* button) {
    return button ? button->gameObject().getComponent<engine::Image>() : nullptr;
}

}  // namespace

void ButtonManager::reflect(engine::Fields& f) {
    f.field("homeButton", homeButton)
        .field("quickFireButton", quickFireButton)
        .field("hardCoreButton", hardCoreButton)
        .field("selectedColor", selectedColor)
        .method("ResetButtonColors", &ButtonManager::ResetButtonColors);
}

void ButtonManager::start() {
    // If the home tab has no Image, the default opaque white stays the unselected colour.
    if (auto* image = imageOf(homeButton.get())) originalColorBlock = image->color;
    for (engine::Button* tab : {homeButton.get(), quickFireButton.get(), hardCoreButton.get()}) {
        if (!tab) continue;
        tab->addListener([this, tabRef = engine::Ref<engine::Button>(tab)] {
            if (tabRef) ChangeButtonColor(tabRef.get());
        });
    }
}

void ButtonManager::ChangeButtonColor(engine::Button* button) {
    // The reset must come first, since it also repaints the tab being selected. A null button
    // leaves no tab highlighted.
    ResetButtonColors();
    if (auto* image = imageOf(button)) image->color = selectedColor;
}

void ButtonManager::ResetButtonColors() {
    for (engine::Button* tab : {homeButton.get(), quickFireButton.get(), hardCoreButton.get()})
        if (auto* image = imageOf(tab)) image->color = originalColorBlock;
}

}  // namespace game
