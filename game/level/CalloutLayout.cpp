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

Layout placeOn(Side side, Vec2 target, const Request& request, const Rect& area) {
    const float across = request.arrowSize.x, along = request.arrowSize.y;
    const float toArrow = request.targetRadius + request.gap;
    const float toCard = toArrow + along + request.gap;
    const Vec2 card = request.cardSize;
    Layout out;
    out.side = side;
    if (side == Side::Above || side == Side::Below) {
        const float line = arrowLine(target.x, across, area.x, rightOf(area));
        const bool above = side == Side::Above;
        out.card = {spanStart(target.x, card.x, area.x, rightOf(area)),
                    above ? target.y + toCard : target.y - toCard - card.y, card.x, card.y};
        out.arrow = {line - across / 2, above ? target.y + toArrow : target.y - toArrow - along,
                     across, along};
    } else {
        const float line = arrowLine(target.y, across, area.y, topOf(area));
        const bool right = side == Side::Right;
        out.card = {right ? target.x + toCard : target.x - toCard - card.x,
                    spanStart(target.y, card.y, area.y, topOf(area)), card.x, card.y};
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

// Zero when the card and the arrow lie inside the area and clear of everything kept clear.
float misfit(const Layout& layout, const Rect& area, const std::vector<Rect>& keepClear) {
    float out = overflow(layout.card, area) + overflow(layout.arrow, area);
    for (const Rect& other : keepClear)
        out += crossing(layout.card, other) + crossing(layout.arrow, other);
    return out;
}

Rect pushedInside(Rect r, const Rect& area) {
    r.x = spanStart(r.x + r.w / 2, r.w, area.x, rightOf(area));
    r.y = spanStart(r.y + r.h / 2, r.h, area.y, topOf(area));
    return r;
}

}  // namespace

Layout layOut(const Request& request) {
    const Rect& wider = request.wider;
    const Vec2 target{std::clamp(request.target.x, wider.x, std::max(wider.x, rightOf(wider))),
                      std::clamp(request.target.y, wider.y, std::max(wider.y, topOf(wider)))};
    std::array<Side, kSidesInTurn.size() + 1> order{};
    order[0] = request.preferred;
    std::copy(kSidesInTurn.begin(), kSidesInTurn.end(), order.begin() + 1);
    for (const Rect* area : {&request.area, &wider})
        for (const Side side : order)
            if (Layout layout = placeOn(side, target, request, *area);
                misfit(layout, *area, request.keepClear) <= kCalloutTolerance)
                return layout;
    Layout best;
    float least = std::numeric_limits<float>::max();
    for (const Side side : order) {
        const Layout layout = placeOn(side, target, request, wider);
        const float out = misfit(layout, wider, request.keepClear);
        if (out < least) {
            least = out;
            best = layout;
        }
    }
    best.card = pushedInside(best.card, wider);
    return best;
}

}  // namespace game::callout
