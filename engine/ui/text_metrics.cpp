#include "engine/ui/text_metrics.h"

namespace engine {
namespace {
// The front end is one per process and opens before the game makes its context, so what it
// installs measures for every context: kept with the front end, not in a context.
TextMetrics* g_installedTextMetrics = nullptr;

// Average advances of a face, in em.
struct FaceAdvances {
    float space, digit, capital, other, lineHeight;
};

// Measured from the front end's own files over the game's own sentences: the text face is Open
// Sans Semibold, the display face Comfortaa Bold.
constexpr FaceAdvances kTextFaceAdvances{0.26f, 0.57f, 0.65f, 0.51f, 1.37f};
constexpr FaceAdvances kDisplayFaceAdvances{0.29f, 0.55f, 0.73f, 0.55f, 1.12f};

const FaceAdvances& faceAdvancesOf(FontFace face) {
    return face == FontFace::Display ? kDisplayFaceAdvances : kTextFaceAdvances;
}
}  // namespace

TextMetrics& TextMetrics::current() {
    static EstimatedTextMetrics estimate;
    return g_installedTextMetrics ? *g_installedTextMetrics : estimate;
}

void TextMetrics::install(TextMetrics* metrics) {
    g_installedTextMetrics = metrics;
}

float EstimatedTextMetrics::lineHeight(float fontSize, FontFace face) {
    return faceAdvancesOf(face).lineHeight * fontSize;
}

float EstimatedTextMetrics::lineWidth(std::string_view utf8Line, float fontSize, FontFace face) {
    const FaceAdvances& advances = faceAdvancesOf(face);
    float em = 0;
    for (char ch : utf8Line) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte of a multi-byte character
        if (c == ' ')
            em += advances.space;
        else if (c >= '0' && c <= '9')
            em += advances.digit;
        else if (c >= 'A' && c <= 'Z')
            em += advances.capital;
        else
            em += advances.other;
    }
    return em * fontSize;
}

}  // namespace engine
