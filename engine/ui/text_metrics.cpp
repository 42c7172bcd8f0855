/*
 * Gives the current context's text measurer, falling back to a built-in estimate when none is
 * installed. Pointer and fallback share one per-context state, so installing in one context leaves
 * others alone.
 */
#include "engine/ui/text_metrics.h"

#include "engine/core/context.h"

namespace engine {
namespace {
struct InstalledMetrics {
    TextMetrics* metrics = nullptr;
    EstimatedTextMetrics fallback;
};
TextMetrics*& installed() {
    return Context::current().get<InstalledMetrics>().metrics;
}
}  // namespace

TextMetrics& TextMetrics::current() {
    auto& state = Context::current().get<InstalledMetrics>();
    return state.metrics ? *state.metrics : state.fallback;
}

void TextMetrics::install(TextMetrics* metrics) {
    installed() = metrics;
}

// "A b" adds 0.64, 0.32 and 0.55 em, so at size 20 it is 30.2 pixels wide.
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
