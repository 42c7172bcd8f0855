#include "tools/levelgen/layout_planner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/hud_clearance.h"
#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/prng.h"

namespace levelgen {

namespace {

// The busy part of the scene where hidden objects go; what the HUD covers at the starting view
// is kept clear besides (hud_clearance.h).
constexpr float kHiddenMaxX = 15.0f;  // and -15
constexpr float kHiddenMinY = -5.3f, kHiddenMaxY = 3.0f;
constexpr float kGroundTop = 3.0f;  // world y below which the hills fill the backdrop
constexpr float kGroundFoot = -kWorldHalfHeight;
// An animated holder is what the animated-object tutorial flies the camera to, so it lies where
// the camera can centre it at the closest zoom (its pan limits there reach x = +-7.1).
constexpr float kCentredHalfWidth = 6.5f;
constexpr float kMinObjectSpacing = 1.3f;  // world units between hidden objects' centres
// Decoys use even orders 0..58, objects odd ones, both rising towards the front so that what is
// nearer draws above; the foreground layer draws above them all.
constexpr int kDecoyOrders = 30;
constexpr int kForegroundOrder = 2 * kDecoyOrders;
constexpr int kForegroundPieces = 20;
constexpr float kMaxObjectTilt = 22.0f;  // degrees: objects stand on the ground, roughly upright
constexpr float kMaxDecoyTilt = 28.0f;
constexpr int kCandidatesWanted = 12;
constexpr int kMaxAttempts = 1200;
constexpr float kTargetCoverage = 0.32f;
// Margins below the rules, so no object sits at the very edge of fairness.
constexpr float kCoverageMargin = 0.08f;
constexpr float kContrastMargin = 1.1f;
constexpr float kSizeMargin = 1.06f;

class Planner {
public:
    Planner(const LevelDescription& level, const LevelArt& art, const FairnessRules& rules,
            const std::vector<DecorationSweep>& decorations)
        : level_(level), art_(art), rules_(rules), decorations_(decorations), rng_(level.seed) {}

    SceneLayout run() {
        for (int i = 0; i < level_.decoyCount; ++i) layout_.push_back(decoy());
        for (int i = 0; i < kForegroundPieces && art_.foregroundCount > 0; ++i)
            layout_.push_back(foregroundPiece());
        for (size_t g = 0; g < level_.groups.size(); ++g)
            for (int k = 0; k < kObjectsPerGroup; ++k) placeHidden(static_cast<int>(g), k);
        return layout_;
    }

private:
    SpriteInstance decoy() {
        SpriteInstance s;
        s.sprite = static_cast<int>(level_.groups.size()) +
                   rng_.below(static_cast<int>(level_.decoys.size()));
        // Decoys stand on the ground, where the objects hide, smaller towards the horizon.
        s.position = {rng_.uniform(-kWorldHalfWidth + 0.4f, kWorldHalfWidth - 0.4f),
                      rng_.uniform(kGroundFoot + 0.4f, kGroundTop)};
        const float near = nearness(s.position.y);
        s.rotation = rng_.uniform(-kMaxDecoyTilt, kMaxDecoyTilt);
        s.scale = (0.5f + 0.65f * near) * rng_.uniform(0.85f, 1.1f);
        s.flipX = rng_.chance(0.5f);
        shade(s, near, 0.85f);
        s.sortingOrder = 2 * depthOrder(near);
        return s;
    }

    // A tuft, leaf, drift or wave in front of everything, along the ground.
    SpriteInstance foregroundPiece() {
        SpriteInstance s;
        s.sprite = art_.foregroundFirst + rng_.below(art_.foregroundCount);
        s.position = {rng_.uniform(-kWorldHalfWidth + 0.4f, kWorldHalfWidth - 0.4f),
                      rng_.uniform(kGroundFoot + 0.3f, kGroundTop - 1.0f)};
        const float near = nearness(s.position.y);
        s.scale = (0.55f + 0.6f * near) * rng_.uniform(0.9f, 1.2f);
        s.flipX = rng_.chance(0.5f);
        s.tint = depthTint(art_.light, near);
        s.sortingOrder = kForegroundOrder;
        return s;
    }

    // 0 at the top of the ground, 1 at the front edge of the scene.
    static float nearness(float y) {
        return std::clamp((kGroundTop - y) / (kGroundTop - kGroundFoot), 0.0f, 1.0f);
    }

    int depthOrder(float near) {
        const float order = near * static_cast<float>(kDecoyOrders - 1) + rng_.uniform(-1.5f, 1.5f);
        return std::clamp(static_cast<int>(std::lround(order)), 0, kDecoyOrders - 1);
    }

    // The scene's depth cast, with a little variation of brightness from `darkest` up.
    void shade(SpriteInstance& s, float near, float darkest) {
        s.tint = depthTint(art_.light, near);
        const float value = rng_.uniform(darkest, 1.0f);
        for (int c = 0; c < 3; ++c) s.tint[static_cast<size_t>(c)] *= value;
    }

    SpriteInstance hiddenCandidate(int group, bool animated) {
        SpriteInstance s;
        s.sprite = group;
        s.group = group;
        s.animated = animated;
        const float halfWidth = animated ? kCentredHalfWidth : kHiddenMaxX;
        s.position = {rng_.uniform(-halfWidth, halfWidth), rng_.uniform(kHiddenMinY, kHiddenMaxY)};
        const float near = nearness(s.position.y);
        s.rotation = rng_.uniform(-kMaxObjectTilt, kMaxObjectTilt);
        const PixelRect opaque = opaqueBounds(art_.sprites[static_cast<size_t>(group)], 127);
        const float minScale = rules_.minSizePx / kClosestZoomPixelsPerUnit * kPixelsPerUnit /
                               static_cast<float>(std::max(1, std::min(opaque.w, opaque.h)));
        // Scale follows depth: the smallest fair size at the horizon, half as large again in front.
        s.scale = minScale * (kSizeMargin + 0.44f * near) * rng_.uniform(1.0f, 1.05f);
        s.flipX = rng_.chance(0.5f);
        shade(s, near, 0.9f);
        s.sortingOrder = 2 * depthOrder(near) + 1;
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
        FairnessRules strict = rules_;
        strict.maxCoverage -= kCoverageMargin;
        strict.minContrast *= kContrastMargin;
        std::optional<SpriteInstance> best;
        float bestScore = 1e9f;
        int found = 0;
        std::string lastRefusal;  // why the last candidate measured was unfair
        for (int attempt = 0; attempt < kMaxAttempts && found < kCandidatesWanted; ++attempt) {
            SpriteInstance candidate = hiddenCandidate(group, animated);
            if (crowded(candidate.position) || underStartHud(poseOf(art_, candidate).bounds()))
                continue;
            layout_.push_back(candidate);
            const ObjectFairness f =
                FairnessChecker(art_, layout_, strict, &decorations_).measure(layout_.size() - 1);
            layout_.pop_back();
            std::string why;
            if (!FairnessChecker(art_, layout_, strict).passes(f, &why)) {
                lastRefusal = std::move(why);
                continue;
            }
            ++found;
            const float score = std::abs(f.coverage - kTargetCoverage);
            if (score < bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
        if (!best)
            throw ContentError(level_.sceneName() + ": no fair place for a \"" +
                               level_.groups[static_cast<size_t>(group)].name + "\" object" +
                               (lastRefusal.empty()
                                    ? ""
                                    : " (the last place tried: " +
                                          lastRefusal.substr(0, lastRefusal.size() - 2) + ")"));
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
