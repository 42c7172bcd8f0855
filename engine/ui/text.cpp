/*
 * Converts a label's alignment and face to and from their scene names, splits its text into lines
 * and measures the block those lines fill. Both measurements go through lines() and the current
 * TextMetrics, at the font size multiplied by one text scale that the whole process shares.
 */
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "engine/scene/enum_names.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/text_scale.h"

namespace engine {
namespace {

struct AlignmentName {
    const char* name;
    TextAlignment value;
};
using H = TextAlignment::Horizontal;
using V = TextAlignment::Vertical;
// Order matters: the three short names come first because write() starts at index 3 to skip them.
// A short name inserted here needs that index raised.
constexpr std::array<AlignmentName, 12> kAlignments = {{
    {"left", {H::Left, V::Middle}},
    {"center", {H::Center, V::Middle}},
    {"right", {H::Right, V::Middle}},
    {"upperLeft", {H::Left, V::Upper}},
    {"upperCenter", {H::Center, V::Upper}},
    {"upperRight", {H::Right, V::Upper}},
    {"middleLeft", {H::Left, V::Middle}},
    {"middleCenter", {H::Center, V::Middle}},
    {"middleRight", {H::Right, V::Middle}},
    {"lowerLeft", {H::Left, V::Lower}},
    {"lowerCenter", {H::Center, V::Lower}},
    {"lowerRight", {H::Right, V::Lower}},
}};

}  // namespace

void FieldCodec<TextAlignment>::read(const Json& in, TextAlignment& value, LoadContext& ctx,
                                     const char* name) {
    if (in.is_string()) {
        for (const auto& a : kAlignments) {
            if (in.get<std::string>() == a.name) {
                value = a.value;
                return;
            }
        }
    }
    detail::typeError(ctx, name, "an alignment such as \"left\", \"center\" or \"upperRight\"");
}

void FieldCodec<TextAlignment>::write(Json& out, const TextAlignment& value, SaveContext&) {
    // The long names are unique; the short ones repeat the middle row.
    for (size_t i = 3; i < kAlignments.size(); ++i)
        if (kAlignments[i].value == value) {
            out = kAlignments[i].name;
            return;
        }
    // Reached only by a value outside the enums, since the nine long names cover all 3 x 3
    // combinations.
    out = "upperLeft";
}

namespace {
constexpr const char* kFontFaceNames[] = {"text", "display"};
}  // namespace

void FieldCodec<FontFace>::read(const Json& in, FontFace& value, LoadContext& ctx,
                                const char* name) {
    detail::readEnumName(in, value, kFontFaceNames, ctx, name, "\"text\" or \"display\"");
}

void FieldCodec<FontFace>::write(Json& out, const FontFace& value, SaveContext&) {
    detail::writeEnumName(out, value, kFontFaceNames);
}

// The views point into the caller's text, which must outlive them and stay unchanged. The result
// is never empty: "a<br>b" followed by a newline gives "a", "b" and "", and an empty text gives
// one empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t br = text.find("<br>", start);
        size_t nl = text.find('\n', start);
        size_t cut = std::min(br, nl);
        if (cut == std::string_view::npos) break;
        out.push_back(text.substr(start, cut - start));
        // Skips the four characters of "<br>" or the single newline. The two positions can't be
        // equal here, as that happens only when both are npos, which has already left the loop.
        start = cut + (cut == br ? 4 : 1);
    }
    out.push_back(text.substr(start));
    return out;
}

std::vector<std::string_view> Text::lines() const {
    return splitLines(text);
}

namespace {
float g_textScale = 1;
}  // namespace

void setTextScale(float scale) {
    g_textScale = std::clamp(scale, 1.0f, 2.0f);
}

float textScale() {
    return g_textScale;
}

// Measures at the enlarged size: a fontSize of 14 with a text scale of 1.5 gives the width at 21.
float Text::preferredWidth() const {
    float widest = 0;
    for (auto line : lines())
        widest =
            std::max(widest, TextMetrics::current().lineWidth(line, fontSize * textScale(), face));
    return widest;
}

// An empty text still counts as one line, so the height is never that of zero lines.
float Text::preferredHeight() const {
    return TextMetrics::current().lineHeight(fontSize * textScale(), face) *
           static_cast<float>(lines().size());
}

void Text::reflect(Fields& f) {
    f.field("text", text)
        .field("fontSize", fontSize)
        .field("face", face)
        .field("color", color)
        .field("alignment", alignment)
        .field("raycastTarget", raycastTarget);
}

}  // namespace engine
