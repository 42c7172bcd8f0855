/*
 * Measures how well each hidden object can be seen and compares the figures with the rules. check
 * calls measure for each hidden instance; measure draws the object, what lies behind it and the
 * cover above it over one shared window at the closest zoom, adds the decorations' worst poses to
 * the cover, and then compares pixel by pixel. passes turns the figures into a verdict with
 * reasons, and FairnessReport::summary condenses them over the layout. The order inside measure
 * matters: decoration poses are chosen by what they cover beyond the objects already drawn above.
 */
#include "tools/levelgen/fairness_checker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

#include "tools/levelgen/colour_difference.h"
#include "tools/levelgen/picture_ops.h"

namespace levelgen {

namespace {

constexpr uint8_t kOpaqueAlpha = 127;

// One pixel in the plain view and in each colour-vision view, as CIELAB.
struct PixelViews {
    std::array<float, 3> plain;
    std::array<std::array<float, 3>, kColourVisions.size()> vision;
};

// alpha runs from 0 to 1 and must not be zero: the colour bytes are taken as premultiplied, and
// dividing by it restores the colour. A byte of 64 at alpha 128 / 255 becomes 0.5. Simulation
// comes before the CIELAB step because it works on linear RGB.
PixelViews viewsOf(const uint8_t* px, float alpha) {
    const std::array<float, 3> rgb = srgbToLinear(static_cast<float>(px[0]) / 255 / alpha,
                                                  static_cast<float>(px[1]) / 255 / alpha,
                                                  static_cast<float>(px[2]) / 255 / alpha);
    PixelViews views{linearToLab(rgb), {}};
    for (size_t v = 0; v < kColourVisions.size(); ++v)
        views.vision[v] = linearToLab(simulateVision(kColourVisions[v], rgb));
    return views;
}

// viewsOf a picture pixel by its four bytes, remembered: the pixels of a sprite and of what lies
// behind it repeat a great deal, and each new one costs a dozen cube roots. A slot holds the last
// pixel whose bytes hash to it. Results are exactly viewsOf's; a transparent pixel counts as
// barely opaque (its colour bytes are still compared).
class PixelViewsCache {
public:
    PixelViewsCache() : slots_(kSlots) {}

    // The reference holds until a later call replaces the same slot, so a caller that needs two
    // pixels at once has to copy the first.
    const PixelViews& of(const uint8_t* px) {
        const uint32_t key = static_cast<uint32_t>(px[0]) | static_cast<uint32_t>(px[1]) << 8 |
                             static_cast<uint32_t>(px[2]) << 16 |
                             static_cast<uint32_t>(px[3]) << 24;
        // The top 12 bits of the 32-bit product give an index from 0 to 4095; key 1 lands in slot
        // 2531.
        Slot& slot = slots_[(key * 2654435761u) >> (32 - kSlotBits)];
        // filled is needed because a pixel of four zero bytes has key 0, the same as an unused
        // slot.
        if (!slot.filled || slot.key != key) {
            slot = {key, true, viewsOf(px, std::max(static_cast<float>(px[3]) / 255, 1e-3f))};
        }
        return slot.views;
    }

private:
    static constexpr int kSlotBits = 12;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;
    struct Slot {
        uint32_t key = 0;
        bool filled = false;
        PixelViews views{};
    };
    std::vector<Slot> slots_;
};

// Fixed number with `decimals` places.
std::string fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

}  // namespace

ObjectFairness FairnessChecker::measure(size_t index) const {
    const SpriteInstance& subject = layout_[index];
    const SpritePose pose = poseOf(art_, subject);
    ObjectFairness figures;
    const PixelRect opaque = opaqueBounds(*pose.picture, kOpaqueAlpha);
    // The narrower side decides: opaque bounds of 40 by 60 pixels count as 40, which is then
    // converted to world units, scaled and taken to the closest zoom.
    figures.sizePx = static_cast<float>(std::min(opaque.w, opaque.h)) / kPixelsPerUnit *
                     subject.scale * kClosestZoomPixelsPerUnit;

    const WorldBox box = pose.bounds();
    const WorldWindow window = windowAround(box, kClosestZoomPixelsPerUnit);
    const size_t pixels = static_cast<size_t>(window.width) * static_cast<size_t>(window.height);
    std::vector<float> above(pixels, 0.0f);
    engine::Bitmap behind(window.width, window.height), self(window.width, window.height);
    drawColour(behind, window, backgroundPose(art_));
    drawColour(self, window, pose);

    std::vector<size_t> order(layout_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Colours must go down from back to front, and a stable sort keeps the layout's order among
    // equal sortingOrder values.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return layout_[a].sortingOrder < layout_[b].sortingOrder;
    });
    for (size_t j : order) {
        if (j == index) continue;
        const SpritePose other = poseOf(art_, layout_[j]);
        if (!other.bounds().overlaps(box)) continue;
        if (drawsAbove(layout_, j, index))
            drawAlpha(above, window, other);
        else
            drawColour(behind, window, other);
    }

    addWorstDecorationPoses(above, self, window, box);

    PixelViewsCache views;
    size_t opaqueCount = 0, coveredCount = 0;
    double contrastSum = 0;
    std::array<double, kColourVisions.size()> visionSum{};
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const uint8_t* own = self.pixel(x, y);
            // Faint edge pixels count neither as object nor as covered; an alpha of 128 is the
            // first that counts.
            if (own[3] <= kOpaqueAlpha) continue;
            ++opaqueCount;
            if (above[static_cast<size_t>(y) * static_cast<size_t>(window.width) +
                      static_cast<size_t>(x)] > 0.5f)
                ++coveredCount;
            const uint8_t* back = behind.pixel(x, y);
            // A copy: the rear's look-up may take the same slot. The subject is opaque here, so
            // its alpha is never raised to the floor.
            const PixelViews front = views.of(own);
            const PixelViews& rear = views.of(back);
            // Covered pixels are compared as well, so contrast does not depend on coverage.
            contrastSum += deltaE76(front.plain, rear.plain);
            for (size_t v = 0; v < kColourVisions.size(); ++v)
                visionSum[v] += deltaE76(front.vision[v], rear.vision[v]);
        }
    // Without one opaque pixel the averages would divide by zero; coverage and the contrasts then
    // keep their initial values.
    if (opaqueCount > 0) {
        const auto n = static_cast<double>(opaqueCount);
        figures.coverage = static_cast<float>(coveredCount) / static_cast<float>(opaqueCount);
        figures.contrast = static_cast<float>(contrastSum / n);
        for (size_t v = 0; v < kColourVisions.size(); ++v)
            figures.visionContrast[v] = static_cast<float>(visionSum[v] / n);
    }
    return figures;
}

// Decorations draw above every object, so they only cover: each one's pose that covers the most
// of the object's opaque pixels joins what is drawn above it.
void FairnessChecker::addWorstDecorationPoses(std::vector<float>& above, const engine::Bitmap& self,
                                              const WorldWindow& window,
                                              const WorldBox& box) const {
    if (!decorations_) return;
    std::vector<uint8_t> opaque(above.size(), 0);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            opaque[static_cast<size_t>(y) * static_cast<size_t>(window.width) +
                   static_cast<size_t>(x)] = self.pixel(x, y)[3] > kOpaqueAlpha;
    // Sweeps are handled in list order and each sees the cover left by those before it, so a pose
    // over pixels already hidden gains nothing. At most one pose per sweep is drawn.
    for (const DecorationSweep& sweep : *decorations_) {
        std::optional<SpritePose> worst;
        size_t worstNewlyCovered = 0;
        for (const SpriteInstance& s : sweep) {
            const SpritePose pose = poseOf(art_, s);
            if (!pose.bounds().overlaps(box)) continue;
            const size_t newlyCovered = countNewlyCovered(above, opaque, window, pose);
            // Strictly more: the first of equal poses stays, and a sweep that hides nothing new
            // leaves worst empty.
            if (newlyCovered > worstNewlyCovered) {
                worstNewlyCovered = newlyCovered;
                worst = pose;
            }
        }
        if (worst) drawAlpha(above, window, *worst);
    }
}

// A figure equal to its limit still passes. Text is appended to why, which may be null, and lists
// each broken rule; a size of 18.4 against 24 reads "spans 18.4 px < 24 px; ".
bool FairnessChecker::passes(const ObjectFairness& f, std::string* why) const {
    std::string broken;
    if (f.sizePx < rules_.minSizePx)
        broken += "spans " + fixed(f.sizePx, 1) + " px < " + fixed(rules_.minSizePx, 0) + " px; ";
    if (f.coverage > rules_.maxCoverage)
        broken += fixed(f.coverage * 100, 0) + "% covered > " + fixed(rules_.maxCoverage * 100, 0) +
                  "%; ";
    if (f.contrast < rules_.minContrast)
        broken +=
            "contrast dE " + fixed(f.contrast, 1) + " < " + fixed(rules_.minContrast, 1) + "; ";
    // The plain view's minimum applies to each colour-vision view, so one weak view is enough to
    // refuse the object.
    for (size_t v = 0; v < kColourVisions.size(); ++v)
        if (f.visionContrast[v] < rules_.minContrast)
            broken += std::string(nameOf(kColourVisions[v])) + " contrast dE " +
                      fixed(f.visionContrast[v], 1) + " < " + fixed(rules_.minContrast, 1) + "; ";
    if (why) *why += broken;
    return broken.empty();
}

FairnessReport FairnessChecker::check(const std::vector<std::string>& groupNames) const {
    FairnessReport report;
    for (size_t i = 0; i < layout_.size(); ++i) {
        if (!layout_[i].hidden()) continue;
        const ObjectFairness figures = measure(i);
        // Figures are kept for passing objects too, since summary covers all hidden ones.
        report.objects.push_back(figures);
        std::string why;
        if (!passes(figures, &why)) {
            const SpriteInstance& s = layout_[i];
            // A negative group becomes a huge number in the cast and so falls back to "?" like one
            // past the end.
            const auto group = static_cast<size_t>(s.group);
            const std::string name = group < groupNames.size() ? groupNames[group] : "?";
            report.violations.push_back(name + " at (" + fixed(s.position.x, 2) + ", " +
                                        fixed(s.position.y, 2) + "): " + why);
        }
    }
    return report;
}

std::string FairnessReport::summary() const {
    if (objects.empty()) return "no hidden objects";
    // The minima start far above real figures so the first object replaces them; the early return
    // keeps these start values out of the text and n above zero.
    float minSize = 1e9f, maxCover = 0, minContrast = 1e9f, sumSize = 0, sumCover = 0,
          sumContrast = 0;
    for (const auto& o : objects) {
        minSize = std::min(minSize, o.sizePx);
        maxCover = std::max(maxCover, o.coverage);
        minContrast = std::min(minContrast, o.contrast);
        sumSize += o.sizePx;
        sumCover += o.coverage;
        sumContrast += o.contrast;
    }
    const auto n = static_cast<float>(objects.size());
    std::string text = "size px min " + fixed(minSize, 1) + " mean " + fixed(sumSize / n, 1) +
                       " | coverage max " + fixed(maxCover, 2) + " mean " + fixed(sumCover / n, 2) +
                       " | contrast dE min " + fixed(minContrast, 1) + " mean " +
                       fixed(sumContrast / n, 1);
    // These views report just their minimum, with no mean.
    for (size_t v = 0; v < kColourVisions.size(); ++v) {
        float minimum = 1e9f;
        for (const auto& o : objects) minimum = std::min(minimum, o.visionContrast[v]);
        text += std::string(" | ") + nameOf(kColourVisions[v]) + " dE min " + fixed(minimum, 1);
    }
    return text;
}

}  // namespace levelgen
