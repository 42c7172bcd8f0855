/*
 * Shows a popup for a limited time: ShowPopUp() turns the first child on and schedules HidePopUp()
 * by name, while update() keeps the popup above its target.
 */
#include "game/level/NoObjectFoundMagnet.h"

#include "engine/ui/rect_transform.h"
#include "game/core/ScreenSpace.h"

namespace game {

void NoObjectFoundMagnet::reflect(engine::Fields& f) {
    f.field("popupMagnet", popupMagnet)
        .method("ShowPopUp", &NoObjectFoundMagnet::ShowPopUp)
        .method("HidePopUp", &NoObjectFoundMagnet::HidePopUp);
}

void NoObjectFoundMagnet::update() {
    if (!popupMagnet) return;
    const engine::Vec3 above = popupMagnet->position() + engine::Vec3{0, kHeightAbove, 0};
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    if (!rect || !placeOverWorldPoint(*rect, above.xy())) gameObject().setPosition(above);
}

void NoObjectFoundMagnet::ShowPopUp() {
    setShown(true);
    invoke("HidePopUp", kShownSeconds);
}

void NoObjectFoundMagnet::HidePopUp() {
    setShown(false);
}

void NoObjectFoundMagnet::setShown(bool shown) {
    // Toggles the child rather than this object, which stays active so that update() goes on
    // following the target.
    if (gameObject().childCount() > 0) gameObject().child(0)->setActive(shown);
}

}  // namespace game
