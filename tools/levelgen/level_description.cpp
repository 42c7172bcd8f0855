/*
 * Reads a level's text description into a LevelDescription and refuses one that breaks the rules.
 * parseLevelDescription cuts each line into words and hands them to applyLine, which chooses by
 * the first word and converts the rest through a LineReader, so a bad value is reported with its
 * source and line. validate runs once after the last line, because its rules compare entries from
 * different lines; the lines may therefore come in any order, and its errors name the source
 * alone. The methods in between derive the level's names from its number and variant.
 */
#include "tools/levelgen/level_description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/levelgen/content_error.h"

namespace levelgen {

namespace {

constexpr int kMinGroups = 12;

class LineReader {
public:
    LineReader(const std::string& source, int lineNo) : source_(source), lineNo_(lineNo) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ContentError(source_ + ":" + std::to_string(lineNo_) + ": " + why);
    }

    uint64_t integer(const std::string& word, uint64_t max) const {
        uint64_t value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word has to be consumed, so "12x" fails as well as "-1" and a value too large
        // for 64 bits.
        if (ec != std::errc() || end != word.data() + word.size() || value > max)
            fail("not a number in range: \"" + word + "\"");
        return value;
    }

    float number(const std::string& word, float limit) const {
        float value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The comparison is negated so that "nan", which from_chars accepts, is refused too: every
        // comparison with it is false.
        if (ec != std::errc() || end != word.data() + word.size() || !(std::abs(value) <= limit))
            fail("not a number within +-" + std::to_string(static_cast<int>(limit)) + ": \"" +
                 word + "\"");
        return value;
    }

    // Accepts hexadecimal with or without the prefix, so "U+1F41F" and "1F41F" give the same
    // value. Control characters below 0x20 and values past the end of Unicode are refused.
    uint32_t codepoint(const std::string& word) const {
        std::string hex = word;
        if (hex.starts_with("U+") || hex.starts_with("u+")) hex = hex.substr(2);
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || end != hex.data() + hex.size() || value > 0x10FFFF || value < 0x20)
            fail("not a code point: \"" + word + "\"");
        return value;
    }

private:
    // Held by reference, so the string must outlive the reader; parseLevelDescription makes a
    // fresh reader for each line that has words.
    const std::string& source_;
    int lineNo_;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Numbers after the size, per kind: a speed then marker points (x y pairs), or a place.
struct DecorKind {
    const char* name;
    // Both bounds are inclusive and leave out the emoji and the size.
    size_t minNumbers, maxNumbers;
    bool pairsAfterSpeed;  // a speed, then x y pairs
};
// For the moving kinds 5 is a speed and two points, and 33 a speed and sixteen points; "swim"
// takes exactly two points.
constexpr DecorKind kDecorKinds[] = {
    {"bus", 5, 33, true}, {"fish", 5, 33, true},  {"koi", 5, 33, true},   {"rickshaw", 5, 33, true},
    {"swim", 5, 5, true}, {"sway", 2, 2, false},  {"jelly", 2, 2, false}, {"neon", 2, 2, false},
    {"sun", 0, 0, false}, {"swing", 2, 2, false}, {"wheel", 3, 3, false}, {"wander", 4, 4, false},
};
constexpr float kMaxDecorNumber = 40;  // well beyond the 32x18 scene
constexpr float kMinDecorSize = 0.2f, kMaxDecorSize = 4;
constexpr size_t kMaxDecorations = 32;

// Turns the words of one "decor" line into a spec. For example "decor fish -1F41F 1.5 2 -8 0 8 0"
// is a mirrored fish of size 1.5 with speed 2 and the points (-8, 0) and (8, 0).
DecorSpec decorLine(const LineReader& r, const std::vector<std::string>& w) {
    if (w.size() < 4) r.fail("\"decor\" takes a kind, an emoji, a size and its numbers");
    const auto kind = std::find_if(std::begin(kDecorKinds), std::end(kDecorKinds),
                                   [&](const DecorKind& k) { return w[1] == k.name; });
    if (kind == std::end(kDecorKinds)) r.fail("unknown decoration kind \"" + w[1] + "\"");
    DecorSpec spec;
    spec.kind = w[1];
    // A leading minus means mirrored, and is cut off before the code point is parsed.
    spec.mirrored = w[2].starts_with('-');
    spec.codepoint = r.codepoint(spec.mirrored ? w[2].substr(1) : w[2]);
    spec.size = r.number(w[3], kMaxDecorSize);
    // number() limits only the magnitude, so this check is also what refuses a negative size.
    if (spec.size < kMinDecorSize) r.fail("a decoration's size is at least 0.2");
    const size_t count = w.size() - 4;
    // A speed plus whole x y pairs is always an odd count, so an even one means a point lacks its
    // y.
    if (count < kind->minNumbers || count > kind->maxNumbers ||
        (kind->pairsAfterSpeed && count % 2 == 0))
        r.fail("\"decor " + spec.kind + "\" takes " +
               (kind->pairsAfterSpeed ? "a speed and 2 or more x y points"
                                      : std::to_string(kind->minNumbers) + " numbers"));
    for (size_t i = 4; i < w.size(); ++i) spec.numbers.push_back(r.number(w[i], kMaxDecorNumber));
    // The count check above guarantees that the entries read here and below exist; the kind is
    // tested first because "sun" has no numbers at all.
    if (kind->pairsAfterSpeed && spec.numbers[0] <= 0) r.fail("a decoration's speed is above 0");
    if (spec.kind == "wheel" && spec.numbers[0] <= 0) r.fail("a wheel's radius is above 0");
    if (spec.kind == "wander" && (spec.numbers[2] <= 0 || spec.numbers[3] <= 0))
        r.fail("a wandering area's width and height are above 0");
    return spec;
}

// The count leaves out the key itself. Callers index into the words right after this, relying on
// it having thrown otherwise.
void expectArgs(const LineReader& r, const std::vector<std::string>& w, size_t count) {
    if (w.size() != count + 1)
        r.fail("\"" + w[0] + "\" takes " + std::to_string(count) + " value(s)");
}

// Expects at least one word. A repeated single-value key such as "seed" overwrites the earlier
// one, while "group", "decoys", "decor" and "animated" lines add to their lists.
void applyLine(LevelDescription& d, const LineReader& r, const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "level") {
        expectArgs(r, w, 1);
        // Zero passes here and is refused by validate as a missing level.
        d.number = static_cast<int>(r.integer(w[1], 999));
    } else if (key == "variant") {
        expectArgs(r, w, 1);
        d.variant = static_cast<int>(r.integer(w[1], 999));
    } else if (key == "seed") {
        expectArgs(r, w, 1);
        d.seed = r.integer(w[1], UINT64_MAX);
    } else if (key == "theme") {
        expectArgs(r, w, 1);
        d.theme = w[1];
    } else if (key == "decoyCount") {
        expectArgs(r, w, 1);
        d.decoyCount = static_cast<int>(r.integer(w[1], 1000));
    } else if (key == "group") {
        expectArgs(r, w, 2);
        d.groups.push_back({w[1], r.codepoint(w[2])});
    } else if (key == "decoys") {
        if (w.size() < 2) r.fail("\"decoys\" needs at least one code point");
        for (size_t i = 1; i < w.size(); ++i) d.decoys.push_back(r.codepoint(w[i]));
    } else if (key == "decor") {
        // Tested before adding, so the 32nd decoration is accepted and the 33rd refused.
        if (d.decorations.size() == kMaxDecorations)
            r.fail("more than " + std::to_string(kMaxDecorations) + " decorations");
        d.decorations.push_back(decorLine(r, w));
    } else if (key == "animated") {
        expectArgs(r, w, 1);
        d.animatedGroups.push_back(w[1]);
    } else {
        r.fail("unknown key \"" + key + "\"");
    }
}

void validate(const LevelDescription& d, const std::string& source) {
    // Throws at once, so only the first broken rule is reported.
    auto fail = [&](const std::string& why) { throw ContentError(source + ": " + why); };
    if (d.number < 1) fail("missing \"level\"");
    if (d.theme.empty()) fail("missing \"theme\"");
    if (d.groups.size() < kMinGroups)
        fail("needs at least " + std::to_string(kMinGroups) + " groups, has " +
             std::to_string(d.groups.size()));
    // The layout planner picks each decoy's sprite at random from this list, so it may not be
    // empty.
    if (d.decoys.empty()) fail("missing \"decoys\"");
    std::set<std::string> names;
    std::set<uint32_t> groupEmoji;
    for (const auto& g : d.groups) {
        if (!names.insert(g.name).second) fail("group \"" + g.name + "\" appears twice");
        if (!groupEmoji.insert(g.codepoint).second)
            fail("group \"" + g.name + "\" reuses another group's emoji");
    }
    // Needs the complete set of group emoji, so it follows the loop above. A decoy that looks like
    // a group's object could not be told from a real one. Repeating a decoy is allowed and makes
    // it likelier to be picked.
    for (uint32_t cp : d.decoys)
        if (groupEmoji.contains(cp)) fail("a decoy uses a group's emoji, which would be unfair");
    for (const auto& decor : d.decorations)
        if (groupEmoji.contains(decor.codepoint))
            fail("a decoration uses a group's emoji, which would be unfair");
    for (const auto& a : d.animatedGroups)
        if (!names.contains(a)) fail("\"animated\" names unknown group \"" + a + "\"");
}

}  // namespace

// A variant's scene has a name of its own, so its found-state keys and its completion flag,
// which start with the scene's name, stay apart from those of the plain level's layout.
std::string LevelDescription::sceneName() const {
    // Level 2 is "Level 2" as variant 0 and "Level 2.3" as variant 3; title() stays "Level 2" for
    // both.
    return variant == 0 ? title() : title() + "." + std::to_string(variant);
}

std::string LevelDescription::title() const {
    return "Level " + std::to_string(number);
}

std::string LevelDescription::archiveName() const {
    std::string name = "level" + std::to_string(number);
    return variant == 0 ? name : name + "." + std::to_string(variant);
}

std::string LevelDescription::archiveScenePath() const {
    return "Levels/" + sceneName();
}

int LevelDescription::objectCount() const {
    return static_cast<int>(groups.size()) * kObjectsPerGroup;
}

LevelDescription parseLevelDescription(std::string_view text, const std::string& source) {
    LevelDescription d;
    std::istringstream in{std::string(text)};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so reported numbers match the file.
        ++lineNo;
        // Without a '#', find returns npos and substr keeps the whole line. A '#' inside a word
        // also starts a comment.
        line = line.substr(0, line.find('#'));
        auto w = words(line);
        if (!w.empty()) applyLine(d, LineReader(source, lineNo), w);
    }
    validate(d, source);
    return d;
}

LevelDescription loadLevelDescription(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path + ": cannot read the level description");
    std::stringstream text;
    text << in.rdbuf();
    // The path serves as the source name, so errors point into the file.
    return parseLevelDescription(text.str(), path);
}

}  // namespace levelgen
