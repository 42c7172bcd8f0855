// levelgen: builds the game's content at build time.
//   levelgen builtin   --level FILE --hud FILE --out DIR [--preview PNG] [--font TTF]
//                      [--sounds DIR] [--thumbnails DIR]
//   levelgen level     --level FILE --hud FILE --out ZIP [--font TTF] [--sounds DIR]
//                      [--thumbnails DIR]
//   levelgen thumbnail --level FILE --out PNG [--font TTF]
// --sounds adds every .wav of DIR as sounds/<name>, where the level's audio players find them;
// --thumbnails every level<n>.png of DIR as pictures/thumbs/level<n>.png, for the complete panel.
//   levelgen template --name ARCHIVE --template NAME --file JSON --out ZIP
//   levelgen scroll   --thumbnails DIR --out ZIP   (prefab1: the home scene's level list)
// Prints each level's fairness figures; exits 1 with the reason on any refusal, and 2 for a bad
// command line (an unknown command or option, an option given twice or without its value).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/levelgen/command_options.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/content_output.h"
#include "tools/levelgen/layout_planner.h"
#include "tools/levelgen/level_builder.h"
#include "tools/levelgen/scene_preview.h"

namespace {

using namespace levelgen;

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr float kPreviewPixelsPerUnit = 60;

void addSounds(BuiltLevel& built, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> wavs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wav") wavs.push_back(entry.path());
    std::sort(wavs.begin(), wavs.end());  // a fixed member order keeps archives reproducible
    for (const auto& wav : wavs) {
        std::ifstream in(wav, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (!in && !in.eof()) throw ContentError(wav.string() + ": cannot read");
        built.files.push_back({"sounds/" + wav.filename().string(), std::move(bytes)});
    }
}

BuiltLevel build(const CommandOptions& options) {
    const EmojiFont font(options.get("--font", kDefaultFont));
    const LevelDescription level = loadLevelDescription(options.get("--level"));
    std::vector<LevelThumbnail> thumbnails;
    if (const std::string folder = options.get("--thumbnails", ""); !folder.empty())
        thumbnails = loadThumbnails(folder);
    BuiltLevel built = buildLevel(level, font, loadHudTemplate(options.get("--hud")), thumbnails);
    if (const std::string sounds = options.get("--sounds", ""); !sounds.empty())
        addSounds(built, sounds);
    std::printf("%s (%s): %d objects in %zu groups, %d decoys | %s\n", level.sceneName().c_str(),
                level.archiveName().c_str(), level.objectCount(), level.groups.size(),
                level.decoyCount, built.fairness.summary().c_str());
    return built;
}

void writePreviews(const BuiltLevel& built, const std::string& path) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(path).parent_path());
    const SceneLayout shown = withDecorationsAtStart(built.layout, built.decorations);
    engine::writePngFile(renderPreview(built.art, shown, kPreviewPixelsPerUnit, false), path);
    fs::path marked(path);
    marked.replace_filename(marked.stem().string() + "_marked.png");
    engine::writePngFile(renderPreview(built.art, shown, kPreviewPixelsPerUnit, true),
                         marked.string());
}

// Where each hidden object sits on the thumbnail, for the backend's difficulty map: a list in
// the order the level scene gives the objects their index (the analytics OBJECT_ID), x and y as
// fractions of the picture from its top left.
void writeObjectPlaces(const LevelDescription& level, const LevelPlan& plan,
                       const std::string& path) {
    const float halfW =
        static_cast<float>(plan.art.background.width) / 200 * plan.art.backgroundScale;
    const float halfH =
        static_cast<float>(plan.art.background.height) / 200 * plan.art.backgroundScale;
    nlohmann::json places = nlohmann::json::array();
    for (const SpriteInstance& s : plan.layout) {
        if (!s.hidden()) continue;
        places.push_back({{"object", std::to_string(places.size())},
                          {"name", level.groups[static_cast<size_t>(s.group)].name},
                          {"x", (s.position.x + halfW) / (2 * halfW)},
                          {"y", (halfH - s.position.y) / (2 * halfH)}});
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << places.dump(1) << '\n';
    if (!out) throw ContentError(path + ": cannot write");
}

// Lays the level out as the level command does (same seed, same plan) without the fairness
// check or the HUD, which only the level's own build needs. The objects' places go beside it.
void writeThumbnail(const CommandOptions& options) {
    namespace fs = std::filesystem;
    const EmojiFont font(options.get("--font", kDefaultFont));
    const LevelDescription level = loadLevelDescription(options.get("--level"));
    const LevelPlan plan = planLevel(level, font);
    const std::string path = options.get("--out");
    fs::create_directories(fs::path(path).parent_path());
    engine::writePngFile(
        renderThumbnail(plan.art, withDecorationsAtStart(plan.layout, plan.decorations)), path);
    fs::path places(path);
    writeObjectPlaces(level, plan, places.replace_extension(".objects.json").string());
}

void runBuiltin(const CommandOptions& options) {
    const BuiltLevel level1 = build(options);
    writeBuiltinScenes(options.get("--out"), level1);
    if (const std::string preview = options.get("--preview", ""); !preview.empty())
        writePreviews(level1, preview);
}

void runLevel(const CommandOptions& options) {
    writeLevelArchive(options.get("--out"), build(options));
}

void runTemplate(const CommandOptions& options) {
    writeTemplateArchive(options.get("--out"), options.get("--name"), options.get("--template"),
                         options.get("--file"));
}

void runScroll(const CommandOptions& options) {
    writeScrollArchive(options.get("--out"), loadThumbnails(options.get("--thumbnails")));
}

struct Command {
    std::string name;
    std::set<std::string> flags;
    void (*run)(const CommandOptions&);
};

const Command kCommands[] = {
    {"builtin",
     {"--level", "--hud", "--out", "--preview", "--font", "--sounds", "--thumbnails"},
     runBuiltin},
    {"level", {"--level", "--hud", "--out", "--font", "--sounds", "--thumbnails"}, runLevel},
    {"thumbnail", {"--level", "--out", "--font"}, writeThumbnail},
    {"template", {"--name", "--template", "--file", "--out"}, runTemplate},
    {"scroll", {"--thumbnails", "--out"}, runScroll},
};

constexpr const char* kUsage =
    "usage: levelgen builtin|level|thumbnail|template|scroll --option value ...\n";

int run(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "";
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return c.name == name; });
    if (command == std::end(kCommands)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    try {
        command->run(CommandOptions({argv + 2, argv + argc}, command->flags));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "levelgen %s: %s\n%s", name.c_str(), e.what(), kUsage);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
}
