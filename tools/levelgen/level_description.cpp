#include "tools/levelgen/level_description.h"

#include <algorithm>
#include <charconv>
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
        if (ec != std::errc() || end != word.data() + word.size() || value > max)
            fail("not a number in range: \"" + word + "\"");
        return value;
    }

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
    const std::string& source_;
    int lineNo_;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void expectArgs(const LineReader& r, const std::vector<std::string>& w, size_t count) {
    if (w.size() != count + 1)
        r.fail("\"" + w[0] + "\" takes " + std::to_string(count) + " value(s)");
}

void applyLine(LevelDescription& d, const LineReader& r, const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "level") {
        expectArgs(r, w, 1);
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
    } else if (key == "animated") {
        expectArgs(r, w, 1);
        d.animatedGroups.push_back(w[1]);
    } else {
        r.fail("unknown key \"" + key + "\"");
    }
}

void validate(const LevelDescription& d, const std::string& source) {
    auto fail = [&](const std::string& why) { throw ContentError(source + ": " + why); };
    if (d.number < 1) fail("missing \"level\"");
    if (d.theme.empty()) fail("missing \"theme\"");
    if (d.groups.size() < kMinGroups)
        fail("needs at least " + std::to_string(kMinGroups) + " groups, has " +
             std::to_string(d.groups.size()));
    if (d.decoys.empty()) fail("missing \"decoys\"");
    std::set<std::string> names;
    std::set<uint32_t> groupEmoji;
    for (const auto& g : d.groups) {
        if (!names.insert(g.name).second) fail("group \"" + g.name + "\" appears twice");
        if (!groupEmoji.insert(g.codepoint).second)
            fail("group \"" + g.name + "\" reuses another group's emoji");
    }
    for (uint32_t cp : d.decoys)
        if (groupEmoji.contains(cp)) fail("a decoy uses a group's emoji, which would be unfair");
    for (const auto& a : d.animatedGroups)
        if (!names.contains(a)) fail("\"animated\" names unknown group \"" + a + "\"");
}

}  // namespace

std::string LevelDescription::sceneName() const {
    return "Level " + std::to_string(number);
}

std::string LevelDescription::archiveName() const {
    std::string name = "level" + std::to_string(number);
    return variant == 0 ? name : name + "." + std::to_string(variant);
}

std::string LevelDescription::archiveScenePath() const {
    std::string path = "Levels/" + sceneName();
    return variant == 0 ? path : path + "." + std::to_string(variant);
}

int LevelDescription::objectCount() const {
    return static_cast<int>(groups.size()) * kObjectsPerGroup;
}

LevelDescription parseLevelDescription(std::string_view text, const std::string& source) {
    LevelDescription d;
    std::istringstream in{std::string(text)};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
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
    return parseLevelDescription(text.str(), path);
}

}  // namespace levelgen
