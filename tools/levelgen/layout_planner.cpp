/*
 * Builds a layout by random trial, driven by one generator seeded from the level, so the order of
 * the draws is part of the result: adding or moving one changes everything placed after it. Decoys
 * go in unchecked. Each hidden object is then drawn repeatedly, filtered by spacing and HUD,
 * measured against the layout so far, and the best candidate joins that layout. The layout is thus
 * both the output and the state that later candidates are judged against.
 */
#include "tools/levelgen/layout_planner.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/hud_clearance.h"
#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/prng.h"

namespace levelgen {

namespace {

// The busy part of the scene where hidden objects go; what the HUD covers at the starting view
// is kept clear besides (hud_clearance.h).
constexpr float kHiddenMinX = -15.0f, kHiddenMaxX = 15.0f;
constexpr float kHiddenMinY = -5.3f, kHiddenMaxY = 4.5f;  // below the open sky
constexpr float kGroundTop = 3.0f;  // world y below which the hills fill the backdrop
constexpr float kGroundDecoyShare = 0.75f;
constexpr float kMinObjectSpacing = 1.45f;  // world units between hidden objects' centres
constexpr int kDecoyOrders = 30;            // decoys use even orders 0..58, objects odd ones
constexpr int kCandidatesWanted = 12;
constexpr int kMaxAttempts = 400;
constexpr float kTargetCoverage = 0.32f;
// Margins below the rules, so no object sits at the very edge of fairness.
constexpr float kCoverageMargin = 0.08f;
constexpr float kContrastMargin = 1.1f;
constexpr float kSizeMargin = 1.06f;

// Keeps references to the level, art and decorations, which must outlive it; planLayout uses it
// within a single expression.
class Planner {
public:
    Planner(const LevelDescription& level, const LevelArt& art, const FairnessRules& rules,
            const std::vector<DecorationSweep>& decorations)
        : level_(level), art_(art), rules_(rules), decorations_(decorations), rng_(level.seed) {}

    SceneLayout run() {
        // Decoys must be in place first, because a hidden object's coverage is measured against
        // what the layout already holds.
        for (int i = 0; i < level_.decoyCount; ++i) layout_.push_back(decoy());
        for (size_t g = 0; g < level_.groups.size(); ++g)
            for (int k = 0; k < kObjectsPerGroup; ++k) placeHidden(static_cast<int>(g), k);
        return layout_;
    }

private:
    SpriteInstance decoy() {
        SpriteInstance s;
        // Sprites start with one per group, so decoy d is sprite groups.size() + d. The range ends
        // at the last decoy and leaves out the decoration pictures that follow.
        s.sprite = static_cast<int>(level_.groups.size()) +
                   rng_.below(static_cast<int>(level_.decoys.size()));
        // Most decoys crowd the ground, where the objects hide; a few drift in the sky.
        const float top = rng_.chance(kGroundDecoyShare) ? kGroundTop : kWorldHalfHeight - 0.4f;
        // A braced list evaluates its draws from left to right, so x is drawn before y; as
        // function arguments their order would be unspecified.
        s.position = {rng_.uniform(-kWorldHalfWidth + 0.4f, kWorldHalfWidth - 0.4f),
                      rng_.uniform(-kWorldHalfHeight + 0.4f, top)};
        s.rotation = rng_.uniform(-45, 45);
        s.scale = rng_.uniform(0.45f, 1.15f);
        s.flipX = rng_.chance(0.5f);
        const float value = rng_.uniform(0.7f, 1.0f);
        // One brightness for all three channels, then a slight change per channel, so the tint
        // shifts a little in hue as well.
        for (int c = 0; c < 3; ++c)
            s.tint[static_cast<size_t>(c)] = value * rng_.uniform(0.88f, 1.0f);
        s.sortingOrder = 2 * rng_.below(kDecoyOrders);
        return s;
    }

    SpriteInstance hiddenCandidate(int group, bool animated) {
        SpriteInstance s;
        s.sprite = group;
        s.group = group;
        s.animated = animated;
        s.position = {rng_.uniform(kHiddenMinX, kHiddenMaxX),
                      rng_.uniform(kHiddenMinY, kHiddenMaxY)};
        s.rotation = rng_.uniform(-50, 50);
        // Size is judged by the visible part of the picture, not by its box with transparent
        // borders.
        const PixelRect opaque = opaqueBounds(art_.sprites[static_cast<size_t>(group)], 127);
        // The scale at which the short visible side just meets the size rule at the closest zoom.
        // If the rule were 40 px and that zoom 100 px per unit, the side would need 0.4 units, or
        // 40 sprite px at 100 per unit; an 80 px side then gives 0.5, and the draw below yields
        // 0.53 to 0.725. The max with 1 prevents a division by zero for an empty picture.
        const float minScale = rules_.minSizePx / kClosestZoomPixelsPerUnit * kPixelsPerUnit /
                               static_cast<float>(std::max(1, std::min(opaque.w, opaque.h)));
        s.scale = minScale * rng_.uniform(kSizeMargin, 1.45f);
        s.flipX = rng_.chance(0.5f);
        for (int c = 0; c < 3; ++c) s.tint[static_cast<size_t>(c)] = rng_.uniform(0.82f, 1.0f);
        // Odd orders 1..59 cannot tie with a decoy's even one, so which of the two lies on top is
        // always settled.
        s.sortingOrder = 2 * rng_.below(kDecoyOrders) + 1;
        return s;
    }

    bool crowded(engine::Vec2 p) const {
        return std::any_of(layout_.begin(), layout_.end(), [&](const SpriteInstance& s) {
            return s.hidden() && engine::Vec2::distance(s.position, p) < kMinObjectSpacing;
        });
    }

    bool isAnimated(int group, int k) const {
        const auto& names = level_.animatedGroups;
        // At most the first object of a group is animated, and just when the level names that
        // group.
        return k == 0 && std::find(names.begin(), names.end(),
                                   level_.groups[static_cast<size_t>(group)].name) != names.end();
    }

    void placeHidden(int group, int k) {
        const bool animated = isAnimated(group, k);
        // Candidates face stricter limits than the level's own rules: coverage 0.08 lower,
        // contrast a tenth higher.
        FairnessRules strict = rules_;
        strict.maxCoverage -= kCoverageMargin;
        strict.minContrast *= kContrastMargin;
        std::optional<SpriteInstance> best;
        float bestScore = 1e9f;
        int found = 0;
        // Rejected poses count as attempts too, so a crowded level may settle for fewer than 12
        // candidates. The position tests come first and spare those poses the measuring.
        for (int attempt = 0; attempt < kMaxAttempts && found < kCandidatesWanted; ++attempt) {
            SpriteInstance candidate = hiddenCandidate(group, animated);
            if (crowded(candidate.position) || underStartHud(poseOf(art_, candidate).bounds()))
                continue;
            // The candidate joins the layout just to be measured as its last entry, and is removed
            // whatever the outcome. Objects placed earlier are not measured again here.
            layout_.push_back(candidate);
            const ObjectFairness f =
                FairnessChecker(art_, layout_, strict, &decorations_).measure(layout_.size() - 1);
            layout_.pop_back();
            if (!FairnessChecker(art_, layout_, strict).passes(f)) continue;
            ++found;
            // Nearest to the target coverage wins: 0.30 scores 0.02 and beats 0.36 with 0.04. On a
            // tie the earlier candidate stays.
            const float score = std::abs(f.coverage - kTargetCoverage);
            if (score < bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
        if (!best)
            throw ContentError(level_.sceneName() + ": no fair place for a \"" +
                               level_.groups[static_cast<size_t>(group)].name + "\" object");
        layout_.push_back(*best);
    }

    const LevelDescription& level_;
    const LevelArt& art_;
    FairnessRules rules_;
    const std::vector<DecorationSweep>& decorations_;
    Prng rng_;
    SceneLayout layout_;
};

}  // namespace

SceneLayout planLayout(const LevelDescription& level, const LevelArt& art,
                       const FairnessRules& rules,
                       const std::vector<DecorationSweep>& decorations) {
    return Planner(level, art, rules, decorations).run();
}

}  // namespace levelgen
