#pragma once
// UTF-8 text counted and cut in code points, never in bytes, so a cut never splits a character.
// Typed or stored text may be malformed: clean() makes it well formed before anything else
// reads it.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The text with each malformed byte sequence (stray continuation bytes, overlong forms,
// surrogates, values past U+10FFFF, cut sequences) and each control character but none dropped.
std::string clean(std::string_view text);
// Code points in well-formed text.
size_t length(std::string_view text);
// The first `count` code points of well-formed text (all of it when shorter).
std::string_view prefix(std::string_view text, size_t count);
// The code points of the text; malformed bytes are skipped.
std::u32string codePoints(std::string_view text);
// Removes the last code point of well-formed text; nothing happens to an empty one.
void popBack(std::string& text);

}  // namespace engine::utf8
