/*
 * Accepts an announced body length when the header's whole text is one decimal number fitting 64
 * bits: "12" gives 12, "12 " and "-1" give nothing.
 */
#include "engine/net/http_types.h"

#include <charconv>

namespace engine {

std::optional<uint64_t> HttpResponse::contentLength() const {
    auto it = headers.find("content-length");
    if (it == headers.end()) return std::nullopt;
    const std::string& text = it->second;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace engine
