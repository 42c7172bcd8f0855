#pragma once
// The fairness rules every hidden object must pass at the closest zoom (orthographic size 5,
// a 10-unit-tall view on a 720-pixel-high screen: 72 screen pixels per world unit):
//   size      the shorter side of its rotated, scaled opaque box spans at least 48 px;
//   coverage  at most half of its opaque pixels lie under anything drawn above it;
//   contrast  the mean CIE76 colour difference between its opaque pixels and what is drawn
//             behind them is at least kMinContrast, in the plain view and in each simulated
//             colour-vision view (deutan, protan, tritan).
// Moving decorations count at their worst poses: for each, the sampled pose that covers the
// object most, all of them at once.
#include <array>
#include <string>
#include <vector>

#include "tools/levelgen/colour_vision.h"
#include "tools/levelgen/scene_layout.h"
#include "tools/levelgen/sprite_compositor.h"

namespace levelgen {

inline constexpr float kClosestZoomPixelsPerUnit = 72.0f;

struct FairnessRules {
    float minSizePx = 48;
    float maxCoverage = 0.5f;
    float minContrast = 20;  // mean CIE76 ΔE
};

struct ObjectFairness {
    float sizePx = 0;
    float coverage = 0;                                         // 0..1
    float contrast = 0;                                         // ΔE
    std::array<float, kColourVisions.size()> visionContrast{};  // ΔE, in kColourVisions' order
};

struct FairnessReport {
    std::vector<ObjectFairness> objects;  // one per hidden instance, in layout order
    std::vector<std::string> violations;  // empty when the level is fair

    bool fair() const { return violations.empty(); }
    // "size px min 52.1 mean 60.3 | coverage max 0.41 mean 0.20 | contrast dE min 24.0 mean 38.2
    //  | deutan dE min 21.3 | protan dE min 22.0 | tritan dE min 25.1"
    std::string summary() const;
};

class FairnessChecker {
public:
    FairnessChecker(const LevelArt& art, const SceneLayout& layout, FairnessRules rules = {},
                    const std::vector<DecorationSweep>* decorations = nullptr)
        : art_(art), layout_(layout), rules_(rules), decorations_(decorations) {}

    // Figures of instance `index` against everything else of the layout.
    ObjectFairness measure(size_t index) const;
    // Whether `figures` pass; appends the broken rules to `why` when given.
    bool passes(const ObjectFairness& figures, std::string* why = nullptr) const;
    FairnessReport check(const std::vector<std::string>& groupNames) const;

    const FairnessRules& rules() const { return rules_; }

private:
    const LevelArt& art_;
    const SceneLayout& layout_;
    FairnessRules rules_;
    const std::vector<DecorationSweep>* decorations_;

    void addWorstDecorationPoses(std::vector<float>& above, const engine::Bitmap& self,
                                 const WorldWindow& window, const WorldBox& box) const;
};

}  // namespace levelgen
