#pragma once
// A level as written in content/levels/*.txt; the line format is described in content/README.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

struct GroupSpec {
    std::string name;    // scene name of the group's five objects and of its card
    uint32_t codepoint;  // emoji drawn for the group
};

// A moving or glowing decoration: `decor KIND EMOJI SIZE NUMBERS...` (content/README.md).
struct DecorSpec {
    std::string kind;
    uint32_t codepoint = 0;
    bool mirrored =
        false;       // the art is drawn mirrored (emoji that face left, for a rightward start)
    float size = 1;  // world units of the sprite's longer side, over 1.28
    std::vector<float> numbers;
};

struct LevelDescription {
    int number = 0;
    int variant = 0;  // 0 = the plain level
    uint64_t seed = 0;
    std::string theme;
    int decoyCount = 220;
    std::vector<GroupSpec> groups;
    std::vector<uint32_t> decoys;
    std::vector<std::string> animatedGroups;  // one object of each named group sits in a holder
    std::vector<DecorSpec> decorations;

    std::string sceneName() const;         // "Level 2", or "Level 2.3" for a variant
    std::string title() const;             // "Level 2" for both: what the HUD shows
    std::string archiveName() const;       // "level2" or "level2.3"
    std::string archiveScenePath() const;  // "Levels/Level 2" or "Levels/Level 2.3"
    int objectCount() const;
};

inline constexpr int kObjectsPerGroup = 5;

// Throws ContentError naming `source` and the line on any malformed or inconsistent entry.
LevelDescription parseLevelDescription(std::string_view text, const std::string& source);
LevelDescription loadLevelDescription(const std::string& path);

}  // namespace levelgen
