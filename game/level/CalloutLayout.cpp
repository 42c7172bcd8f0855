#include "game/level/CalloutLayout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace game::callout {

namespace {

using engine::Rect;
using engine::Vec2;

constexpr std::array kSidesInTurn = {Side::Above, Side::Below, Side::Right, Side::Left};
constexpr float kCalloutTolerance = 0.5f;  // pixels a rectangle may poke past the area

float rightOf(const Rect& r) {
    return r.x + r.w;
}
float topOf(const Rect& r) {
    return r.y + r.h;
}

// The low end of a span of `length` centred on `centre`, pushed inside [low, high]; a span longer
// than that is centred on it.
float spanStart(float centre, float length, float low, float high) {
    if (length >= high - low) return low + (high - low - length) / 2;
    return std::clamp(centre - length / 2, low, high - length);
}

// The arrow's centre line, kept far enough inside the area for the arrow to show whole.
float arrowLine(float at, float across, float low, float high) {
    return spanStart(at, across, low, high) + across / 2;
}

// Where the card and the arrow may each lie, and the target they are laid out from. The arrow
// stands on the target's line, so it points straight at it, unless `arrowSlides`: then it may
// be moved along its side to stay inside its room, pointing at the target at a slant.
struct Room {
    Rect card, arrow;
    Vec2 target;
    bool arrowSlides = false;
};

Layout placeOn(Side side, const Request& request, const Room& room) {
    const float across = request.arrowSize.x, along = request.arrowSize.y;
    const float toArrow = request.targetRadius + request.gap;
    const float toCard = toArrow + along + request.gap;
    const Vec2 card = request.cardSize, target = room.target;
    Layout out;
    out.side = side;
    if (side == Side::Above || side == Side::Below) {
        const float line = room.arrowSlides
                               ? arrowLine(target.x, across, room.arrow.x, rightOf(room.arrow))
                               : target.x;
        const bool above = side == Side::Above;
        out.card = {spanStart(target.x, card.x, room.card.x, rightOf(room.card)),
                    above ? target.y + toCard : target.y - toCard - card.y, card.x, card.y};
        out.arrow = {line - across / 2, above ? target.y + toArrow : target.y - toArrow - along,
                     across, along};
    } else {
        const float line = room.arrowSlides
                               ? arrowLine(target.y, across, room.arrow.y, topOf(room.arrow))
                               : target.y;
        const bool right = side == Side::Right;
        out.card = {right ? target.x + toCard : target.x - toCard - card.x,
                    spanStart(target.y, card.y, room.card.y, topOf(room.card)), card.x, card.y};
        out.arrow = {right ? target.x + toArrow : target.x - toArrow - along, line - across / 2,
                     along, across};
    }
    return out;
}

// How far the rectangle lies outside the area, summed over its four edges.
float overflow(const Rect& r, const Rect& area) {
    return std::max(0.0f, area.x - r.x) + std::max(0.0f, rightOf(r) - rightOf(area)) +
           std::max(0.0f, area.y - r.y) + std::max(0.0f, topOf(r) - topOf(area));
}

// How far two rectangles cross, as the width plus the height of their common part; an empty
// rectangle (no card) crosses nothing.
float crossing(const Rect& a, const Rect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return 0;
    const float w = std::min(rightOf(a), rightOf(b)) - std::max(a.x, b.x);
    const float h = std::min(topOf(a), topOf(b)) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w + h : 0;
}

// Zero when the card and the arrow lie inside their room and clear of everything kept clear.
float misfit(const Layout& layout, const Room& room, const std::vector<Rect>& keepClear) {
    float out = overflow(layout.card, room.card) + overflow(layout.arrow, room.arrow);
    for (const Rect& other : keepClear)
        out += crossing(layout.card, other) + crossing(layout.arrow, other);
    return out;
}

Vec2 nearestPointOf(const Rect& area, Vec2 p) {
    return {std::clamp(p.x, area.x, std::max(area.x, rightOf(area))),
            std::clamp(p.y, area.y, std::max(area.y, topOf(area)))};
}

Rect pushedInside(Rect r, const Rect& area) {
    r.x = spanStart(r.x + r.w / 2, r.w, area.x, rightOf(area));
    r.y = spanStart(r.y + r.h / 2, r.h, area.y, topOf(area));
    return r;
}

}  // namespace

Layout layOut(const Request& request) {
    const Rect& wider = request.wider;
    const Vec2 inWider = nearestPointOf(wider, request.target);
    const std::array rooms = {
        Room{request.area, request.area, inWider}, Room{wider, wider, inWider},
        Room{wider, request.screen, nearestPointOf(request.screen, request.target), true}};
    std::array<Side, kSidesInTurn.size() + 1> order{};
    order[0] = request.preferred;
    std::copy(kSidesInTurn.begin(), kSidesInTurn.end(), order.begin() + 1);
    for (const Room& room : rooms)
        for (const Side side : order)
            if (Layout layout = placeOn(side, request, room);
                misfit(layout, room, request.keepClear) <= kCalloutTolerance)
                return layout;
    Layout best;
    float least = std::numeric_limits<float>::max();
    for (const Side side : order) {
        const Layout layout = placeOn(side, request, rooms.back());
        const float out = misfit(layout, rooms.back(), request.keepClear);
        if (out < least) {
            least = out;
            best = layout;
        }
    }
    best.card = pushedInside(best.card, wider);
    return best;
}

}  // namespace game::callout
