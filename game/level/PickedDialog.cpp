/*
 * Fills a short-lived bubble with the picture, name and count of a find, and places it where it
 * can be read. Setup does the work in a fixed order: sizes first, then scale and clamping through
 * fitToView, then the search for a free place, and last the timer that destroys the bubble. The
 * placing steps read the sizes and scale set before them, so they cannot be moved earlier. Bubbles
 * share no list; each finds the others by searching the scene.
 */
#include "game/level/PickedDialog.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sprite_picture.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {
// The picture is fitted into this box, in UI units, keeping its aspect.
constexpr float kPictureBoxWidth = 177;
constexpr float kPictureBoxHeight = 156;
constexpr float kBubbleGap = 8;       // reference pixels between bubbles side by side
constexpr int kMaxBubblesBeside = 4;  // places tried on each side
// Strict comparisons on both axes: rectangles that merely touch at an edge do not overlap.
bool bubblesOverlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

void PickedDialog::reflect(engine::Fields& f) {
    f.field("scoreText", scoreText)
        .field("baseImage", baseImage)
        .field("padding", padding)
        .field("dialogBox", dialogBox)
        .field("fixedScale", fixedScale)
        .field("topMargin", topMargin);
}

// The canvas is laid out in screen space, so a constant scale is a constant size on screen.
void PickedDialog::start() {
    fitToView();
}

// The scale is set first because keepInsideView measures the bubble with it.
void PickedDialog::fitToView() {
    gameObject().setLocalScale(fixedScale.xy());
    keepInsideView();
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
    // A picture that was not found counts as size zero, so one check covers both cases and keeps
    // the division below from meeting a zero.
    const engine::Vec2 pixels = picture ? picture->sizeInPixels() : engine::Vec2{};
    if (pixels.x <= 0 || pixels.y <= 0) {
        engine::Log::warning("Sprite is null, cannot set up the UI.");
        return;
    }
    baseImage->sprite = sprite;
    // The smaller ratio wins, so both sides fit: a 354 by 156 picture gets min(0.5, 1) = 0.5 and
    // becomes 177 by 78. Small pictures are enlarged the same way.
    const float factor = std::min(kPictureBoxWidth / pixels.x, kPictureBoxHeight / pixels.y);
    if (auto* rect = baseImage->gameObject().getComponent<engine::RectTransform>())
        rect->sizeDelta = pixels * factor;
    scoreText->text = itemName + "<br>" + countText;
    // Measured after the text is set. The box only widens: at 200 wide with padding 20, a text of
    // 230 makes it 250, while a text of 150 leaves it at 200.
    dialogBox->sizeDelta.x =
        std::max(dialogBox->sizeDelta.x, scoreText->preferredWidth() + padding);
    fitToView();
    keepClearOfOtherBubbles();
    startCoroutine(DisableIt());
}

// Finds that come together (a magnet's) would put their bubbles on one spot: each new one takes
// the nearest place beside it, alternating right and left, where it covers no other bubble.
void PickedDialog::keepClearOfOtherBubbles() {
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    if (!rect || !dialogBox) return;
    std::vector<engine::Rect> others;
    for (const auto* other : engine::findObjectsOfType<PickedDialog>())
        if (other != this && other->dialogBox) others.push_back(other->dialogBox->screenRect());
    if (others.empty()) return;
    const auto overlapsAny = [&] {
        const engine::Rect mine = dialogBox->screenRect();
        return std::any_of(others.begin(), others.end(),
                           [&](const engine::Rect& r) { return bubblesOverlap(r, mine); });
    };
    const engine::Vec2 home = rect->anchoredPosition;
    // One step is the box's scaled width plus the gap: 200 wide at scale 0.5 gives 108.
    const float pitch = dialogBox->size().x * gameObject().localScale().x + kBubbleGap;
    // Step 0 tries home itself, step 1 one place right, step 2 one left, step 3 two right, up to
    // step 8, four left: nine tries.
    for (int step = 0; step <= 2 * kMaxBubblesBeside; ++step) {
        const float side = step % 2 == 1 ? 1.0f : -1.0f;
        const float places = static_cast<float>((step + 1) / 2);
        rect->anchoredPosition = home + engine::Vec2{side * places * pitch, 0};
        // Clamped before the test, so the overlap is checked where the bubble would really stand,
        // not at a place outside the view.
        keepInsideView();
        if (!overlapsAny()) return;
    }
    // No free place was found, so the bubble goes back home and an overlap is accepted.
    rect->anchoredPosition = home;
    keepInsideView();
}

// Works only when both anchors sit at the parent's zero corner, since the limits below are
// measured from there; with other anchors the position is left alone.
void PickedDialog::keepInsideView() {
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    const engine::GameObject* parent = gameObject().parent();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    const std::optional<engine::Rect> area = parent ? engine::layoutRectOf(*parent) : std::nullopt;
    if (!rect || !canvas || !area || rect->anchorMin != engine::Vec2{} ||
        rect->anchorMax != engine::Vec2{})
        return;
    // Dividing by the canvas scale turns the parent's area into the units of anchoredPosition:
    // 2160 at a factor of 2 is 1080.
    const engine::Vec2 room = engine::Vec2{area->w, area->h} / canvas->scaleFactor();
    const engine::Vec2 scale = gameObject().localScale();
    // The box may have been widened beyond the root's own rectangle, so the larger width counts.
    const float width = std::max(rect->size().x, dialogBox ? dialogBox->size().x : 0) * scale.x;
    const float height = rect->size().y * scale.y;
    // The limits apply to the pivot, not the edges: a width of 200 with pivot 0.5 in a room of
    // 1080 allows x from 100 to 980.
    const engine::Vec2 low{width * rect->pivot.x, height * rect->pivot.y};
    const engine::Vec2 high{room.x - width * (1 - rect->pivot.x),
                            room.y - topMargin - height * (1 - rect->pivot.y)};
    // When the bubble is larger than the room, high falls below low; std::clamp needs ordered
    // bounds, so the upper one is raised and the bubble rests at low.
    rect->anchoredPosition = {std::clamp(rect->anchoredPosition.x, low.x, std::max(low.x, high.x)),
                              std::clamp(rect->anchoredPosition.y, low.y, std::max(low.y, high.y))};
}

engine::Routine PickedDialog::DisableIt() {
    co_await engine::seconds(1);
    engine::destroy(gameObject());
}

}  // namespace game
