/*
 * Builds level 2 from its shipped description and checks the result from several sides: the
 * scene's JSON, the atlas and other files, the fairness report, the layout against the HUD, and
 * the archive as the game itself reads it. The suite builds the level once and its tests share
 * that copy, finding objects through a recursive walk of the scene. Tests must therefore leave the
 * shared level unchanged; where a second build or an altered level is needed, they make their own.
 * The tests at the end use no shared level and check thumbnail loading and collider outlines on
 * small made-up inputs.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>

#include "game/level/TrayLayout.h"
#include "tests/levelgen/levelgen_fixtures.h"
#include "tools/levelgen/booster_art.h"
#include "tools/levelgen/card_animation.h"
#include "tools/levelgen/collider_outline.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/content_output.h"
#include "tools/levelgen/hud_clearance.h"
#include "tools/levelgen/level_builder.h"
#include "tools/levelgen/sprite_compositor.h"

using namespace levelgen;
using nlohmann::json;

namespace {

// Paths start at the source tree, so the tests do not depend on the working directory.
std::string source(const std::string& relative) {
    return std::string(HOG_SOURCE_DIR) + "/" + relative;
}

// Stand-ins for the thumbnails of levels 1 and 3: the builder ships bytes, it does not read them.
std::vector<LevelThumbnail> someThumbnails() {
    return {{1, engine::encodePng(engine::Bitmap(4, 2))},
            {3, engine::encodePng(engine::Bitmap(2, 4))}};
}

// Level 2 from the shipped description: it has animated holders. Built once for the suite.
class BuiltLevelTest : public ::testing::Test {
protected:
    // The order matters: build() dereferences the font and the HUD, so both must exist before the
    // level is built.
    static void SetUpTestSuite() {
        font_ = new EmojiFont(levelgen_test::kEmojiFont);
        hud_ = new HudSource(loadHudTemplate(source("content/hud/level_hud.json")));
        level_ = new BuiltLevel(build());
    }
    static void TearDownTestSuite() {
        delete level_;
        delete hud_;
        delete font_;
    }
    // Each call builds afresh from the same description, font, HUD and thumbnails, which lets the
    // archive test compare two independent builds.
    static BuiltLevel build() {
        return buildLevel(loadLevelDescription(source("content/levels/level2.txt")), *font_, *hud_,
                          someThumbnails());
    }

    // Every object of the scene with the given predicate, depth first.
    static void visit(const json& objects, const std::function<void(const json&, const json*)>& f,
                      const json* parent = nullptr) {
        // An object is reported before its children. Top-level objects get a null parent, so
        // callbacks must test the pointer before using it.
        for (const auto& o : objects) {
            f(o, parent);
            if (o.contains("children")) visit(o["children"], f, &o);
        }
    }
    // Gives the first match in walking order, or null. The pointer leads into the shared scene and
    // stays valid until the suite is torn down.
    static const json* componentOf(const std::string& type) {
        const json* found = nullptr;
        visit(level_->scene["objects"], [&](const json& o, const json*) {
            if (!found) found = component(o, type);
        });
        return found;
    }
    // The walk does not stop at a match, so with duplicate ids the last one would be returned.
    // Objects without an id compare as empty text instead of throwing.
    static const json* objectWithId(const std::string& id) {
        const json* found = nullptr;
        visit(level_->scene["objects"], [&](const json& o, const json*) {
            if (o.value("id", "") == id) found = &o;
        });
        return found;
    }
    static const std::vector<uint8_t>* file(const std::string& name) {
        for (const auto& f : level_->files)
            if (f.name == name) return &f.bytes;
        return nullptr;
    }
    // An object without a component list and one without the wanted type both give null, so
    // callers can use the result as a yes or no.
    static const json* component(const json& object, const std::string& type) {
        if (!object.contains("components")) return nullptr;
        for (const auto& c : object["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }

    // Pointers let the suite decide when these are built and destroyed, instead of leaving it to
    // static initialisation.
    static EmojiFont* font_;
    static HudSource* hud_;
    static BuiltLevel* level_;
};

EmojiFont* BuiltLevelTest::font_ = nullptr;
HudSource* BuiltLevelTest::hud_ = nullptr;
BuiltLevel* BuiltLevelTest::level_ = nullptr;

}  // namespace

// A single walk gathers the counts, ids and item references, and the totals are compared
// afterwards, because an item reference may name an object that the walk reaches later.
TEST_F(BuiltLevelTest, HasFiveObjectsPerGroupNamedAfterTheGroupAndACardEach) {
    std::map<std::string, int> perGroup;
    std::set<std::string> ids, itemRefs;
    int animated = 0;
    visit(level_->scene["objects"], [&](const json& o, const json* parent) {
        if (o.contains("id")) ids.insert(o["id"]);
        const json* hidden = component(o, "HiddenObjects");
        if (!hidden) return;
        ++perGroup[o["name"]];
        itemRefs.insert((*hidden)["item"]);
        EXPECT_EQ(o["layer"], 8);
        EXPECT_TRUE(component(o, "SpriteRenderer"));
        // An animated object leaves the animator and the collider to its holder; any other hidden
        // object carries its own collider.
        if ((*hidden)["animated"]) {
            ++animated;
            ASSERT_TRUE(parent);
            EXPECT_TRUE(component(*parent, "Animator"));
            EXPECT_TRUE(component(*parent, "PolygonCollider2D"));
            // The addresses are compared, not the contents, so a sibling with equal JSON would not
            // pass.
            EXPECT_EQ(&(*parent)["children"][0], &o);  // the object is the holder's first child
        } else {
            EXPECT_TRUE(component(o, "PolygonCollider2D"));
        }
    });
    // The size is asserted before the lookups below because indexing the map with a missing name
    // would add it with a count of zero.
    ASSERT_EQ(perGroup.size(), 12u);
    for (const auto& g : level_->level.groups) EXPECT_EQ(perGroup[g.name], 5) << g.name;
    EXPECT_EQ(animated, 2);
    EXPECT_EQ(itemRefs.size(), 12u);
    // A reference is the target's id behind one leading character, as in "#background"; substr(1)
    // drops that character before the lookup.
    for (const auto& ref : itemRefs) EXPECT_TRUE(ids.contains(std::string(ref).substr(1))) << ref;

    int cards = 0;
    // Cards are recognised by their parent's name, and each must bear the name of a group that has
    // hidden objects.
    visit(level_->scene["objects"], [&](const json& o, const json* parent) {
        if (parent && (*parent)["name"] == "ItemTray") {
            ++cards;
            EXPECT_TRUE(perGroup.contains(o["name"])) << o["name"];
        }
    });
    EXPECT_GE(cards, 12);
}

TEST_F(BuiltLevelTest, CameraAndBackgroundCoverMoreThanTheWidestView) {
    // The checks go by position: the camera must be the first object of the scene and the
    // background the second.
    const json& objects = level_->scene["objects"];
    const json* zoom = component(objects[0], "ZoomAndPan");
    ASSERT_TRUE(zoom);
    EXPECT_EQ((*zoom)["backgroundSprite"], "#background");
    EXPECT_EQ((*zoom)["zoomOutMin"], 5);
    const json& bg = objects[1];
    EXPECT_EQ(bg["id"], "background");
    // Pixels divided by 100 give units at scale 1, and the x factor serves for both directions. A
    // picture at the 2048 px limit is 20.48 units wide, so it needs a scale above 1.25 to exceed
    // 25.6.
    const float scale = bg["scale"][0];
    // 25.6 x 14.4 units is the view at zoomOutMax on 16:9.
    EXPECT_GT(static_cast<float>(level_->art.background.width) / 100 * scale, 25.6f);
    EXPECT_GT(static_cast<float>(level_->art.background.height) / 100 * scale, 14.4f);
    EXPECT_LE(level_->art.background.width, 2048);
}

// The level's own sprites; the booster templates' pictures are files of their own.
TEST_F(BuiltLevelTest, SpritesComeFromOneAtlasWithinItsBounds) {
    std::vector<uint8_t> atlasPng;
    std::set<std::string> files;
    for (const auto& f : level_->files) {
        if (f.name == "pictures/atlas0.png") atlasPng = f.bytes;
        files.insert(f.name);
    }
    const auto atlas = engine::decodePng(atlasPng);
    ASSERT_TRUE(atlas);
    EXPECT_LE(std::max(atlas->width, atlas->height), 2048);
    // Sprites with these names are looked up among the level's files, not read as atlas
    // rectangles.
    const std::set<std::string> boosterPictures = {kMagnetPicture, kLensPicture, kNeedlePicture};
    visit(level_->scene["objects"], [&](const json& o, const json*) {
        const json* sr = component(o, "SpriteRenderer");
        if (!sr || o["name"] == "Background" || o["name"] == "Ground") return;
        if (boosterPictures.contains((*sr)["sprite"])) {
            EXPECT_TRUE(files.contains("pictures/" + (*sr)["sprite"].get<std::string>()));
            return;
        }
        int x, y, w, h;
        const std::string name = (*sr)["sprite"];
        // The name carries the rectangle as x, y, width and height. For example
        // "atlas0.png#10,20,64,48" ends at x 74 and y 68, which must not lie beyond the atlas's
        // edges. All four numbers must be read before they are used.
        ASSERT_EQ(std::sscanf(name.c_str(), "atlas0.png#%d,%d,%d,%d", &x, &y, &w, &h), 4) << name;
        EXPECT_LE(x + w, atlas->width);
        EXPECT_LE(y + h, atlas->height);
    });
}

TEST_F(BuiltLevelTest, EveryHiddenObjectPassesTheFairnessRules) {
    EXPECT_TRUE(level_->fairness.fair());
    // 12 groups of 5 objects make 60, so this also shows that the checker left none out.
    EXPECT_EQ(level_->fairness.objects.size(), 60u);
}

// One archive comes from the shared level and the other from a second build, so the comparison
// covers the builder as well as the archive writer.
TEST_F(BuiltLevelTest, SameSeedGivesTheSameArchiveBytes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path dir =
        fs::temp_directory_path() / ("levelgen_test_" + std::to_string(::getpid()));
    writeLevelArchive((dir / "a").string(), *level_);
    writeLevelArchive((dir / "b").string(), build());
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(dir / "a"), read(dir / "b"));

    // Pictures and sounds are stored, JSON deflated; the manifest carries the archive's name.
    zip_t* zip = zip_open((dir / "a").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(zip);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
        const std::string name = st.name;
        const bool media = name.ends_with(".png") || name.ends_with(".wav");
        EXPECT_EQ(st.comp_method, media ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << name;
    }
    zip_file_t* manifest = zip_fopen(zip, "manifest.json", 0);
    ASSERT_TRUE(manifest);
    // The manifest is read in a single call, so it has to fit in 4096 bytes; a longer one would be
    // cut off and fail to parse.
    std::string text(4096, '\0');
    text.resize(static_cast<size_t>(zip_fread(manifest, text.data(), text.size())));
    zip_fclose(manifest);
    zip_close(zip);
    const json m = json::parse(text);
    // The archive file is called "a" here, so the name must come from the level and not from the
    // path.
    EXPECT_EQ(m["name"], "level2");
    EXPECT_EQ(m["scenes"][0]["path"], "Levels/Level 2");
    fs::remove_all(dir);
}

// Runs the game's binary as a separate process on a finished archive and judges it by its exit
// status and by the scene it lists.
TEST_F(BuiltLevelTest, TheArchivePassesTheGamesCheckOfItsScene) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("levelgen_check_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The check resolves every sound the scene plays, so the archive carries the build's sounds
    // as the content build adds them.
    BuiltLevel withSounds = *level_;
    // The sounds go into a copy, since the other tests share the level. They are read from the
    // build folder, so the content build has to have produced them first.
    for (const auto& entry :
         fs::directory_iterator(fs::path(HOG_BUILD_DIR) / "content" / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        withSounds.files.push_back({"sounds/" + entry.path().filename().string(),
                                    {std::istreambuf_iterator<char>(in), {}}});
    }
    writeLevelArchive((dir / "level2").string(), withSounds);
    // Every component of the scene is read as a load reads it, with no runtime in that process.
    const std::string command = std::string(HOG_BINARY) + " --check-archive '" +
                                (dir / "level2").string() + "' >'" + (dir / "out").string() +
                                "' 2>&1";
    // The command sends both output streams to a file, so that a failure can show what the check
    // printed. The quotes keep a temporary path with spaces in one piece.
    const int status = std::system(command.c_str());
    std::ifstream out(dir / "out");
    const std::string printed((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("scenes: 1\n  Levels/Level 2\n"), std::string::npos) << printed;
    fs::remove_all(dir);
}

// At the starting view (orthographic size 7.2, centred) a world unit is 50 px of the 1280 x 720
// canvas; the tray, the progress panel and the top bar cover the canvas rectangles kHudRects.
TEST_F(BuiltLevelTest, NoHiddenObjectStartsUnderTheHud) {
    struct Rect {
        float left, bottom, right, top;
    };
    std::vector<Rect> hud;
    // Position and size become edges, the form the overlap test below needs.
    for (const CanvasRect& r : kHudRects) hud.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    int hidden = 0;
    for (const auto& s : level_->layout) {
        // Only the hidden objects are held to this rule; other sprites of the layout may lie under
        // the HUD.
        if (!s.hidden()) continue;
        ++hidden;
        const WorldBox b = poseOf(level_->art, s).bounds();
        // The view is 14.4 units high, and 720 / 14.4 gives the 50 px per unit. World (0, 0) falls
        // on the canvas centre (640, 360), so a box from x -1 to 1 covers 590 to 690.
        const Rect px{640 + b.minX * 50, 360 + b.minY * 50, 640 + b.maxX * 50, 360 + b.maxY * 50};
        // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
        // an object that just touches a panel's edge passes.
        for (const Rect& r : hud)
            EXPECT_FALSE(px.left < r.right && r.left < px.right && px.bottom < r.top &&
                         r.bottom < px.top)
                << level_->level.groups[static_cast<size_t>(s.group)].name << " at " << s.position.x
                << ", " << s.position.y;
    }
    EXPECT_EQ(hidden, 60);
}

TEST_F(BuiltLevelTest, IntroClipsPlayOnCardsThatCarryTheCardController) {
    const json* manager = componentOf("GameManager");
    ASSERT_TRUE(manager);
    ASSERT_EQ((*manager)["introAnimations"].size(), 5u);
    const std::vector<uint8_t>* controller = file(kCardController);
    ASSERT_TRUE(controller);
    // The controller file is parsed as well, because a clip name in the manager is of use only if
    // the controller that the cards carry defines that clip.
    const json clips = json::parse(*controller)["clips"];
    for (const auto& clip : (*manager)["introAnimations"]) {
        ASSERT_TRUE(clips.contains(clip)) << clip;
        EXPECT_GT(clips[clip]["tracks"][""]["scale"].size(), 2u) << "a pop scales up and back";
    }
    int animatedCards = 0;
    visit(level_->scene["objects"], [&](const json& o, const json* parent) {
        // Only direct children of the tray's content count as cards; anything nested inside a card
        // is passed over.
        if (!parent || parent->value("id", std::string()) != "trayContent") return;
        const json* animator = component(o, "Animator");
        ASSERT_TRUE(animator) << o["name"];
        EXPECT_EQ((*animator)["controller"], kCardController);
        ++animatedCards;
    });
    EXPECT_EQ(animatedCards, 12);
    const json* content = objectWithId("trayContent");
    ASSERT_TRUE(content);
    const json* tray = component(*content, "RectTransform");
    ASSERT_TRUE(tray);
    // The expected width comes from the game's own layout function, so the builder and the game
    // cannot drift apart unnoticed.
    EXPECT_EQ((*tray)["sizeDelta"][0], game::tray::contentWidth(12));
}

TEST_F(BuiltLevelTest, CompletePanelNamesEachShippedThumbnailOneLevelAhead) {
    const json* panel = componentOf("LevelCompletePanelController");
    ASSERT_TRUE(panel);
    // Entry m is the picture of level m + 1; level 2 has none here.
    EXPECT_EQ((*panel)["levelSprites"],
              json::parse(R"(["thumbs/level1.png", "", "thumbs/level3.png"])"));
    // The panel names its sprites relative to the pictures folder, while the level's files carry
    // the full path, hence the prefix.
    for (const std::string name : {"thumbs/level1.png", "thumbs/level3.png"})
        EXPECT_TRUE(file("pictures/" + name)) << name;
}

TEST_F(BuiltLevelTest, ThumbnailIsTheWholeLevelShrunkToSixteenByNine) {
    // The size is fixed whatever the art measures: 256 / 16 * 9 = 144.
    const engine::Bitmap thumbnail = renderThumbnail(level_->art, level_->layout);
    EXPECT_EQ(thumbnail.width, 256);
    EXPECT_EQ(thumbnail.height, 144);
}

namespace {

// Runs of opaque pixels met going once round the circle of `radius` about the picture's centre.
int opaqueRunsRound(const engine::Bitmap& picture, float radius) {
    // A step is a quarter of a degree. At radius 116 the circle is about 729 px long, so steps are
    // about half a pixel apart and do not jump over a pixel.
    constexpr int kSteps = 1440;
    // The centre is taken from the width and used for both axes, so the picture must be square and
    // the radius must stay inside it.
    const float c = static_cast<float>(picture.width) / 2;
    int runs = 0;
    bool first = false, previous = false;
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
        const int x = static_cast<int>(c + radius * std::cos(a)),
                  y = static_cast<int>(c + radius * std::sin(a));
        // Alpha below 200 counts as clear, which keeps a faint glow from being taken for a solid
        // run.
        const bool opaque = picture.pixel(x, y)[3] >= 200;
        if (i == 0) first = opaque;
        // A run is counted where it begins. Step 0 has no known predecessor yet, so it waits until
        // the loop has ended: if the last step is clear, a run begins at step 0; if it is opaque,
        // the run wraps round and was counted at its beginning.
        if (opaque && !previous && i > 0) ++runs;
        previous = opaque;
    }
    if (first && !previous) ++runs;                // a run that starts at the first step
    if (first && previous && runs == 0) runs = 1;  // opaque all the way round
    return runs;
}

}  // namespace

// Under high contrast the lens (and the hint's glow) and the compass change shape: round the
// middle of the notched band the contrast pictures show the twelve notches, where the plain
// ones show a glow, a continuous ring or nothing.
TEST_F(BuiltLevelTest, TheContrastLensAndCompassGainANotchedBandTheirOwnPicturesLack) {
    const struct {
        const char *plain, *contrast;
        float bandMiddle;  // pixels from the centre
    } cases[] = {{"pictures/lens.png", "pictures/lens_contrast.png", 116},
                 {"pictures/hud/compass_ring.png", "pictures/hud/compass_ring_contrast.png", 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contrast);
        const auto* plainBytes = file(c.plain);
        const auto* contrastBytes = file(c.contrast);
        // A missing file gives a null pointer, so both are checked before they are dereferenced.
        ASSERT_TRUE(plainBytes && contrastBytes);
        const auto plain = engine::decodePng(*plainBytes);
        const auto contrast = engine::decodePng(*contrastBytes);
        ASSERT_TRUE(plain && contrast);
        // With equal widths the same radius meets the same band in both pictures.
        EXPECT_EQ(contrast->width, plain->width);
        EXPECT_EQ(opaqueRunsRound(*contrast, c.bandMiddle), kContrastNotches);
        // An unbroken ring counts as one run and an empty band as none, so the limit of four
        // leaves some room while staying far below the twelve notches.
        EXPECT_LE(opaqueRunsRound(*plain, c.bandMiddle), 4);
    }
}

TEST(LevelThumbnails, LoadsLevelPicturesByNumberAndIgnoresOtherFiles) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("levelgen_thumbs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each file holds its own name as its contents, so the loaded bytes tell which file they came
    // from. "level02.png" must be ignored, or level 2 would have two pictures.
    for (const char* name :
         {"level10.png", "level2.png", "level2_marked.png", "level02.png", "notes.txt"})
        std::ofstream(dir / name) << name;
    const auto thumbnails = loadThumbnails(dir.string());
    ASSERT_EQ(thumbnails.size(), 2u);
    // The order is by number: sorted as text, "level10.png" would come before "level2.png".
    EXPECT_EQ(thumbnails[0].levelNumber, 2);
    EXPECT_EQ(std::string(thumbnails[0].png.begin(), thumbnails[0].png.end()), "level2.png");
    EXPECT_EQ(thumbnails[1].levelNumber, 10);
    fs::remove_all(dir);
    // The folder has just been removed, so this checks that a missing folder is an error and not
    // an empty list.
    EXPECT_THROW(loadThumbnails(dir.string()), ContentError);
}

TEST(ColliderOutline, IsConvexWithAtMostEightCornersAroundTheOpaquePixels) {
    // The shape is an ellipse with half axes of 50 and 30 px that fills the picture. The outline
    // comes back in units about the centre, at 100 px per unit.
    engine::Bitmap disc(100, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x - 50) * (x - 50) / 2500.0 + (y - 30) * (y - 30) / 900.0 <= 1)
                disc.pixel(x, y)[3] = 255;
    const auto outline = convexOutline(disc, 8);
    ASSERT_GE(outline.size(), 3u);
    ASSERT_LE(outline.size(), 8u);
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto a = outline[i], b = outline[(i + 1) % outline.size()],
                   c = outline[(i + 2) % outline.size()];
        // The cross product of two successive edges is positive for a left turn: (1, 0) followed
        // by (0, 1) gives 1. Asking for it at every corner also rules out three corners in a line,
        // which would give 0.
        EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0);  // counter-clockwise
        // The extra 0.001 allows for float rounding.
        EXPECT_LE(std::abs(a.x), 0.501f);  // half the 1-unit width
        EXPECT_LE(std::abs(a.y), 0.301f);
    }
}
