/*
 * Checks, decodes, counts and cuts UTF-8 text, keeping no state between calls. clean() and
 * codePoints() share one strict check, sequenceLength(), and step past a rejected byte, so they
 * take any input. length(), prefix() and popBack() merely tell continuation bytes from the rest,
 * which is cheaper but relies on the text being well formed already.
 */
#include "engine/ui/utf8_text.h"

#include <cstdint>

namespace engine::utf8 {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the well-formed sequence starting at `at`, or 0 when it is malformed.
size_t sequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t bytes = 0;
    uint32_t code = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong two-byte forms, so the
    // overlong test below needs no two-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        bytes = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        bytes = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        bytes = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Both callers keep `at` below size(), so the subtraction cannot wrap.
    if (text.size() - at < bytes) return 0;
    for (size_t i = 1; i < bytes; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(next)) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (bytes == 3 && code < 0x800) || (bytes == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return bytes;
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = sequenceLength(text, at);
        if (bytes == 0) {
            // Skipping a single byte lets a valid character right after a broken lead survive: E2
            // 41 still yields "A".
            ++at;
            continue;
        }
        if (bytes > 1 || !isControl(static_cast<unsigned char>(text[at])))
            out.append(text.substr(at, bytes));
        at += bytes;
    }
    return out;
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = sequenceLength(text, at);
        if (bytes == 0) {
            ++at;
            continue;
        }
        // The lead byte's value bits, then six from each continuation byte.
        constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // For C3 A9 the lead leaves 0x03, and (0x03 << 6) | 0x29 gives U+00E9.
        auto code = static_cast<char32_t>(static_cast<unsigned char>(text[at]) & kLeadBits[bytes]);
        for (size_t i = 1; i < bytes; ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        out.push_back(code);
        at += bytes;
    }
    return out;
}

size_t length(std::string_view text) {
    size_t count = 0;
    for (char byte : text)
        if (!isContinuation(static_cast<unsigned char>(byte))) ++count;
    return count;
}

std::string_view prefix(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (isContinuation(static_cast<unsigned char>(text[at]))) continue;
        // Tested only where a character starts, so the last one counted keeps its continuation
        // bytes: C3 A9 61 with count 1 returns two bytes.
        if (seen == count) return text.substr(0, at);
        ++seen;
    }
    return text;
}

void popBack(std::string& text) {
    // Continuation bytes go first, then the lead byte they belong to.
    while (!text.empty() && isContinuation(static_cast<unsigned char>(text.back())))
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace engine::utf8
