#pragma once
// Parsers of the remote configuration's table texts and of the country lookup's answer. Every
// text is untrusted: sizes and nesting are capped and any error comes back as nothing, with the
// reason in *error.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FirebaseMgr {

inline constexpr size_t kMaxTableTextBytes = 64 * 1024;
inline constexpr size_t kMaxTableEntries = 1000;
inline constexpr int kMaxTableNesting = 4;

// The array under `member` of a JSON object; a missing member is an empty table. Entries must
// be whole numbers within int32.
std::optional<std::vector<int32_t>> parseIntTable(std::string_view text, std::string_view member,
                                                  std::string* error);
// Entries must be finite numbers within float.
std::optional<std::vector<float>> parseFloatTable(std::string_view text, std::string_view member,
                                                  std::string* error);
// An object of key (country code and level number, maybe a trailing "*") to seconds.
std::optional<std::map<std::string, float>> parseCountryIntervals(std::string_view text,
                                                                  std::string* error);
// The member "country" of the lookup's answer: a short code of letters.
std::optional<std::string> parseCountry(std::string_view text, std::string* error);

// A whole number within int32, or a finite float, written alone (spaces around allowed).
std::optional<int32_t> parseIntValue(std::string_view text);
std::optional<float> parseFloatValue(std::string_view text);

}  // namespace FirebaseMgr
