#include "engine/ui/text_metrics.h"

namespace engine {
namespace {
TextMetrics*& installed() {
    static TextMetrics* metrics = nullptr;
    return metrics;
}
}  // namespace

TextMetrics& TextMetrics::current() {
    static EstimatedTextMetrics fallback;
    return installed() ? *installed() : fallback;
}

void TextMetrics::install(TextMetrics* metrics) {
    installed() = metrics;
}

float EstimatedTextMetrics::lineWidth(std::string_view utf8Line, float fontSize) {
    float em = 0;
    for (char ch : utf8Line) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte of a multi-byte character
        if (c == ' ')
            em += 0.32f;
        else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            em += 0.64f;
        else
            em += 0.55f;
    }
    return em * fontSize;
}

}  // namespace engine
