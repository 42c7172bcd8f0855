/*
 * Places a hint arrow and its card beside the magnifier's lens and turns the arrow toward it. Each
 * frame the lens's bounds and the obstacles are converted to screen pixels and handed to
 * callout::layOut, whose answer moves this object's rectangle and the card. The needle, a world
 * object, is then put over that rectangle. The angle is computed last because it depends on where
 * the needle has ended up.
 */
#include "game/level/HintArrowFollow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ScreenSpace.h"
#include "game/level/ZoomEffectScript.h"

namespace game {

void HintArrowFollow::reflect(engine::Fields& f) {
    f.field("needle", needle)
        .field("cards", cards)
        .field("keepClearOf", keepClearOf)
        .field("tray", tray)
        .field("topClearance", topClearance);
}

void HintArrowFollow::update() {
    if (!needle) return;
    auto* lens = engine::findObjectOfType<ZoomEffectScript>();
    // Hides the needle as soon as the lens is gone. The return below then leaves its position and
    // rotation untouched.
    needle->setActive(lens != nullptr);
    if (!lens) return;
    target = &lens->gameObject();
    layOutBesideLens();
    keepOverAnchor();
    const engine::Vec2 toLens = target->position().xy() - needle->position().xy();
    const float degrees = std::atan2(toLens.y, toLens.x) * 180 / std::numbers::pi_v<float>;
    // The needle points down at rotation 0, hence the quarter turn. A lens straight to the right
    // has angle 0 and needs 90, and one straight above has 90 and needs 180.
    needle->setRotation(degrees + 90);
}

engine::RectTransform* HintArrowFollow::shownCard() const {
    // A card that is active but has no rectangle is passed over and the search goes on.
    for (const auto& card : cards)
        if (card && card->activeInHierarchy())
            if (auto* rect = card->getComponent<engine::RectTransform>()) return rect;
    return nullptr;
}

void HintArrowFollow::layOutBesideLens() {
    auto* anchor = gameObject().getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    const engine::Camera* main = engine::Camera::main();
    auto* ring = target ? target->getComponent<engine::SpriteRenderer>() : nullptr;
    if (!anchor || !canvas || !main || !ring) return;
    // Converts reference pixels to screen pixels. At a scale of 1.5 the top clearance of 80 takes
    // 120 pixels off the height.
    const float scale = canvas->scaleFactor();
    callout::Request request;
    request.screen = canvas->screenRect();
    request.wider = request.screen;
    request.wider.h = std::max(0.0f, request.wider.h - topClearance * scale);
    request.area = request.wider;
    if (const auto* trayRect = tray ? tray->getComponent<engine::RectTransform>() : nullptr) {
        const engine::Rect below = trayRect->screenRect();
        const float top = request.area.y + request.area.h;
        // The area starts at the tray's upper edge, while request.wider keeps the strip beside and
        // behind the tray. With a usable height of 1000 and the tray reaching up to 200, the area
        // is 800 high. A tray reaching past the top leaves a height of 0, not a negative one.
        request.area.y = std::clamp(below.y + below.h, request.area.y, top);
        request.area.h = top - request.area.y;
    }
    const engine::Rect lens = ring->bounds();
    const engine::Vec2 low = main->worldToScreenPoint(engine::Vec2{lens.x, lens.y});
    const engine::Vec2 high =
        main->worldToScreenPoint(engine::Vec2{lens.x + lens.w, lens.y + lens.h});
    request.target = (low + high) / 2;
    // Half of the longer side, so a lens 200 by 180 pixels gets a radius of 100.
    request.targetRadius = std::max(std::fabs(high.x - low.x), std::fabs(high.y - low.y)) / 2;
    request.arrowSize = anchor->sizeDelta * scale;
    request.gap = kGap * scale;
    request.preferred = side_;
    for (const auto& other : keepClearOf)
        if (other && other->activeInHierarchy())
            if (const auto* rect = other->getComponent<engine::RectTransform>())
                request.keepClear.push_back(rect->screenRect());
    engine::RectTransform* card = shownCard();
    if (card) request.cardSize = card->sizeDelta * scale;
    const callout::Layout layout = callout::layOut(request);
    // Fed back as the preferred side in the next frame, which keeps the card from jumping about.
    side_ = layout.side;
    placeAtScreenPoint(*anchor, layout.arrow.center());
    // A rectangle is placed by its pivot, not its corner. A card 300 wide at x = 100 with pivot
    // 0.5 goes to 250.
    if (card)
        placeAtScreenPoint(*card, {layout.card.x + card->pivot.x * layout.card.w,
                                   layout.card.y + card->pivot.y * layout.card.h});
}

void HintArrowFollow::keepOverAnchor() {
    auto* anchor = gameObject().getComponent<engine::RectTransform>();
    engine::Camera* main = engine::Camera::main();
    if (!anchor || !main) return;
    if (const auto point = worldPointOf(*anchor)) needle->setPosition({*point, 0});
    // Makes up for the camera's zoom. At an orthographic size of 3.6 the world looks twice as
    // large as at 7.2, so the needle is drawn at 0.5.
    const float scale = main->orthographicSize / kReferenceSize;
    needle->setLocalScale({scale, scale});
}

}  // namespace game
