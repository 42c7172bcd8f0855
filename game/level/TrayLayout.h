#pragma once
// The item tray of the level HUD, in reference pixels of the 1280 x 720 canvas (origin
// bottom-left). Stated once: the HUD template (content/hud/level_hud.json) takes these through
// levelgen's "${tray.*}" placeholders, the tap handler's scroll targets and the generator's
// clearance under the HUD follow from them, and the tests build their trays from them.
//
//   tray      anchored at the canvas's bottom-left corner, pivot at its own bottom-right, placed
//             at (kWidth, 0): it covers x 0..kWidth, y 0..kHeight
//   viewport  anchored at the tray's bottom-right corner, pivot at its centre, at
//             (kViewportX, kViewportY); the cards show through it
//   content   anchored at the viewport's left middle, pivot at its own left middle, resting at
//             (0, kContentY); one slot per card
//   card i    anchored at the content's left middle, pivot at its centre, at (cardX(i), kCardY)

namespace game::tray {

inline constexpr int kWidth = 925;
inline constexpr int kHeight = 170;

inline constexpr int kViewportX = -575;
inline constexpr int kViewportY = 85;
inline constexpr int kViewportWidth = 650;
inline constexpr int kViewportHeight = 166;

inline constexpr int kContentY = -680;
inline constexpr int kContentHeight = 150;

inline constexpr int kCardLead = 10;       // before the first card's slot
inline constexpr int kCardPitch = 160;     // from one card's centre to the next
inline constexpr int kCardSize = 150;      // width and height
inline constexpr int kCardY = -kContentY;  // so that cards sit on the viewport's middle at rest

// The content's width for `cards` cards: the lead, then one pitch per card.
constexpr int contentWidth(int cards) {
    return kCardLead + kCardPitch * cards;
}

constexpr int cardX(int index) {
    return kCardLead + kCardSize / 2 + kCardPitch * index;
}

// The right edge of the viewport, the part of the tray that is drawn.
constexpr int viewportRight() {
    return kWidth + kViewportX + kViewportWidth / 2;
}

// Cards wholly inside the viewport while the content rests (slots 0 to kRestingCards - 1).
inline constexpr int kRestingCards = (kViewportWidth - kCardLead - kCardSize) / kCardPitch + 1;

// The tap handler centres card i by moving the content to
//   x = -(viewport x + card x + kScrollOffsetX) + (viewport width - card width) / 2,
//   y = viewport y + kScrollOffsetY,
// positions measured from each rectangle's parent's pivot; with this layout 500 and -765.
inline constexpr int kScrollOffsetX = -kViewportX - kCardSize / 2;
inline constexpr int kScrollOffsetY = kContentY - kViewportY;

}  // namespace game::tray
