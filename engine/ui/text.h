#pragma once
// A UI text label inside its RectTransform, in the text face or, for titles, the display face.
// "<br>" (or a newline) breaks the line; lines never wrap on their own and may overflow the
// rectangle.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/font_face.h"

namespace engine {

// Where the block of lines sits in the rectangle. Scene files write "left", "center", "right"
// (vertically centred) or "upperLeft" ... "lowerRight".
struct TextAlignment {
    enum class Horizontal { Left, Center, Right } horizontal = Horizontal::Left;
    enum class Vertical { Upper, Middle, Lower } vertical = Vertical::Upper;
    constexpr bool operator==(const TextAlignment&) const = default;
};

template <>
struct FieldCodec<TextAlignment> {
    static void read(const Json& in, TextAlignment& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const TextAlignment& value, SaveContext&);
};

template <>
struct FieldCodec<FontFace> {
    static void read(const Json& in, FontFace& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const FontFace& value, SaveContext&);
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 14;  // reference pixels
    FontFace face = FontFace::Text;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlignment alignment;
    bool raycastTarget = false;  // labels let presses through to what lies below by default

    std::vector<std::string_view> lines() const;
    // Width of the longest line at fontSize in the label's face, reference pixels.
    float preferredWidth() const;
    float preferredHeight() const;

    void reflect(Fields& f) override;
};

// Splits at "<br>" and newlines.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace engine
