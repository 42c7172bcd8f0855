// One drawn frame at 1280x720: 300 sprites from one atlas over a 2048x1152 background, against
// the same scene with one texture per sprite (the slow baseline), and a level scene file when
// one is given, at rest and in motion (the camera panned by a fraction of a pixel before each
// frame, so the software renderer draws every world quad afresh). Target: a level frame's median
// under 8 ms with SDL's default renderer under Xvfb (DISPLAY set: a window; otherwise the
// offscreen software renderer). Each frame at rest is printed beside its floor, the same frame's
// SDL calls made straight (ratio_to_floor).
//
//   render_bench [--scene=FILE.json [--assets=DIR]] [benchmark flags]
//   HOG_RENDER_SCENE=FILE.json render_bench
// DIR holds the scene's pictures/ (default: the folder above FILE's, as built-in scenes are
// laid out); without a flag the built-in level 1 of the build is used when it exists.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/modules.h"
#include "bench/median.h"
#include "engine/core/bitmap.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/frontend.h"
#include "engine/scene/runtime.h"

namespace {

namespace fs = std::filesystem;

// Both sprite scenes draw this many, which fills 15 rows of 20 atlas columns (a 1280x960 atlas).
constexpr int kSprites = 300;
constexpr int kTile = 64;  // pixels
constexpr int kAtlasColumns = 20;

// An empty `file` means there is no level scene, and its benchmark is then not registered.
struct SceneFile {
    fs::path file;
    fs::path assets;
};
// Set by main before it registers the benchmarks. A global because a benchmark function receives
// nothing but its State.
SceneFile levelScene;

engine::Bitmap tile(int i) {
    engine::Bitmap image(kTile, kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            uint8_t* p = image.pixel(x, y);
            int dx = 2 * x - kTile, dy = 2 * y - kTile;
            p[0] = static_cast<uint8_t>(i * 37);
            p[1] = static_cast<uint8_t>(x * 4);
            p[2] = static_cast<uint8_t>(y * 4);
            p[3] = dx * dx + dy * dy <= kTile * kTile ? 255 : 0;
        }
    return image;
}

engine::Bitmap background() {
    engine::Bitmap image(2048, 1152);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x / 8);
            p[1] = static_cast<uint8_t>(y / 5);
            p[2] = 90;
            p[3] = 255;
        }
    return image;
}

// Builds the scene's JSON. The two variants differ in nothing but the sprite names, so a
// difference in frame time comes from the textures and not from the layout.
std::string spriteScene(bool atlas) {
    // The fixed seed gives both variants the same positions, turns and scales; every sprite takes
    // the same draws whichever way `atlas` is set.
    std::mt19937 random(7);
    // The position ranges have the 16:9 shape of the 1280x720 frame, and 3.6 matches the camera's
    // orthographicSize.
    std::uniform_real_distribution<float> x(-6.4f, 6.4f), y(-3.6f, 3.6f), turn(-40, 40),
        scale(0.6f, 1.3f);
    std::ostringstream s;
    s << R"({"name": "Sprites", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 3.6}]},
        {"name": "Background", "components": [{"type": "SpriteRenderer", "sprite": "bg.png",
         "sortingLayer": "Background"}]})";
    for (int i = 0; i < kSprites; ++i) {
        // An atlas sprite is named as picture#x,y,width,height in pixels: sprite 25 is in column 5
        // of row 1, hence "atlas.png#320,64,64,64". These offsets must match the ones the fixture
        // copies the tiles to.
        std::string sprite = atlas ? "atlas.png#" + std::to_string(i % kAtlasColumns * kTile) +
                                         "," + std::to_string(i / kAtlasColumns * kTile) + "," +
                                         std::to_string(kTile) + "," + std::to_string(kTile)
                                   : "sprite" + std::to_string(i) + ".png";
        float k = scale(random);
        s << R"(, {"name": "S", "position": [)" << x(random) << ", " << y(random)
          << R"(], "rotation": )" << turn(random) << R"(, "scale": [)" << k << ", " << k
          << R"(], "components": [{"type": "SpriteRenderer", "sprite": ")" << sprite
          << R"(", "sortingOrder": )" << i << "}]}";
    }
    s << "]}";
    return s.str();
}

struct SpriteFixture {
    fs::path folder;
    SpriteFixture() {
        folder = fs::temp_directory_path() / ("hog-render-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "pictures");
        int rows = (kSprites + kAtlasColumns - 1) / kAtlasColumns;
        engine::Bitmap atlas(kAtlasColumns * kTile, rows * kTile);
        for (int i = 0; i < kSprites; ++i) {
            engine::Bitmap t = tile(i);
            engine::writePngFile(
                t, (folder / "pictures" / ("sprite" + std::to_string(i) + ".png")).string());
            int ox = i % kAtlasColumns * kTile, oy = i / kAtlasColumns * kTile;
            for (int y = 0; y < kTile; ++y)
                std::copy_n(t.pixel(0, y), kTile * 4, atlas.pixel(ox, oy + y));
        }
        engine::writePngFile(atlas, (folder / "pictures" / "atlas.png").string());
        engine::writePngFile(background(), (folder / "pictures" / "bg.png").string());
        std::ofstream(folder / "atlas.json") << spriteScene(true);
        std::ofstream(folder / "separate.json") << spriteScene(false);
    }
    ~SpriteFixture() { fs::remove_all(folder); }
};

// Built on first use and kept until the process exits: the library may call a benchmark function
// several times, and the pictures are written just once.
SpriteFixture& sprites() {
    static SpriteFixture fixture;
    return fixture;
}

// Gives nullopt when the file can't be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class Work>
double millisecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Medians of each benchmark's per-frame times, milliseconds, for the ratio.
double separateMedianMs = 0;

// How the timed frames follow each other: the same frame again (a scene at rest), or the main
// camera panned by a third of a pixel before each, so no drawn quad is as it was in the frame
// before (a flight or a drag) and the software renderer keeps no picture of any.
enum class Frames { AtRest, InMotion };

// Loads a scene, draws one untimed frame (uploads its textures) and times each further frame,
// from composing the draw list to the finished drawing. Beside each frame at rest the floor is
// timed: the same frame's SDL calls, prepared once and replayed (what SDL itself costs to draw
// it).
double timeFrames(benchmark::State& state, const fs::path& file, const fs::path& assets,
                  Frames frames = Frames::AtRest) {
    auto text = readFile(file);
    if (!text) {
        state.SkipWithError(("cannot read " + file.string()).c_str());
        return 0;
    }
    engine::Runtime rt;
    auto source = std::make_shared<engine::FolderAssets>(assets);
    std::string label = file.string();
    rt.scenes().setBuildList(
        {{label, [&] {
              return std::optional<engine::SceneSource>(engine::SceneSource{label, *text, source});
          }}});
    if (!rt.scenes().loadSceneNow(0)) {
        const auto& log = engine::Log::entries();
        state.SkipWithError(("cannot load " + label + ": " +
                             (log.empty() ? std::string("no reason logged") : log.back().message))
                                .c_str());
        return 0;
    }
    rt.frame(1.0f / 60);
    engine::Frontend::drawFrame();
    engine::Frontend::presentAndPace(0);
    engine::Frontend::FloorFrame floor = engine::Frontend::prepareFloorFrame();
    std::vector<double> ms, floorMs;
    engine::Camera* camera = engine::Camera::main();
    for (auto _ : state) {
        if (frames == Frames::InMotion && camera) {
            const float step = 0.34f / camera->pixelsPerWorldUnit();
            camera->gameObject().setPosition(camera->gameObject().position() +
                                             engine::Vec3{step, 0, 0});
        }
        const double frame = millisecondsOf([] {
            engine::Frontend::drawFrame();
            engine::Frontend::presentAndPace(0);
        });
        state.SetIterationTime(frame / 1000);
        ms.push_back(frame);
        if (frames == Frames::AtRest) floorMs.push_back(millisecondsOf([&] { floor.replay(); }));
    }
    double m = bench::median(ms);
    state.counters["median_ms"] = m;
    if (frames == Frames::InMotion) {
        state.SetLabel(engine::Frontend::rendererName());
        return m;
    }
    const double floorMedian = bench::median(floorMs);
    state.counters["floor_median_ms"] = floorMedian;
    state.counters["ratio_to_floor"] = floorMedian > 0 ? m / floorMedian : 0;
    state.SetLabel(engine::Frontend::rendererName());
    return m;
}

void BM_FrameOneTexturePerSprite(benchmark::State& state) {
    separateMedianMs = timeFrames(state, sprites().folder / "separate.json", sprites().folder);
}

void BM_FrameOneAtlas(benchmark::State& state) {
    // The speedup needs the other benchmark's median, so that one is registered first. If it was
    // filtered out or failed, its median is 0 and the counter is left out; 6 ms against 2 ms would
    // give 3.
    double m = timeFrames(state, sprites().folder / "atlas.json", sprites().folder);
    if (m > 0 && separateMedianMs > 0)
        state.counters["speedup_vs_one_texture_each"] = separateMedianMs / m;
}

void BM_FrameLevelScene(benchmark::State& state) {
    timeFrames(state, levelScene.file, levelScene.assets);
}

void BM_FrameLevelSceneInMotion(benchmark::State& state) {
    timeFrames(state, levelScene.file, levelScene.assets, Frames::InMotion);
}

SceneFile pickLevelScene(int& argc, char** argv) {
    SceneFile scene;
    if (const char* env = std::getenv("HOG_RENDER_SCENE")) scene.file = env;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--scene=", 0) == 0)
            scene.file = arg.substr(8);
        else if (arg.rfind("--assets=", 0) == 0)
            scene.assets = arg.substr(9);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (scene.file.empty()) {
        fs::path builtin =
            fs::path(HOG_BUILD_DIR) / "content" / "builtin" / "scenes" / "level1.json";
        if (fs::exists(builtin)) scene.file = builtin;
    }
    // Two levels up from builtin/scenes/level1.json is builtin, the folder that holds pictures/.
    if (!scene.file.empty() && scene.assets.empty())
        scene.assets = scene.file.parent_path().parent_path();
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    levelScene = pickLevelScene(argc, argv);
    engine::Log::setStderr(false);
    app::GameContext context;
    bool window = std::getenv("DISPLAY") != nullptr;
    bool open = window ? engine::Frontend::openWindow("render bench", 1280, 720)
                       : engine::Frontend::openHeadless(1280, 720);
    if (!open) {
        std::fprintf(stderr, "cannot open a %s\n", window ? "window" : "offscreen surface");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_FrameOneTexturePerSprite", BM_FrameOneTexturePerSprite)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameOneAtlas", BM_FrameOneAtlas)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (!levelScene.file.empty()) {
        benchmark::RegisterBenchmark(
            ("BM_FrameLevelScene/" + levelScene.file.filename().string()).c_str(),
            BM_FrameLevelScene)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_FrameLevelSceneInMotion/" + levelScene.file.filename().string()).c_str(),
            BM_FrameLevelSceneInMotion)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Frontend::close();
    return 0;
}
