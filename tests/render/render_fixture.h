#pragma once
// Scenes whose pictures come from a temporary folder, for components that need real pictures.
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/bitmap.h"
#include "engine/scene/asset_source.h"
#include "tests/support/scene_harness.h"

namespace hogtest {

// An error was logged whose message contains this part.
inline bool errorMentions(std::string_view part) {
    for (const auto& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Error && e.message.find(part) != std::string::npos)
            return true;
    return false;
}

class RenderHarness : public SceneHarness {
protected:
    // A picture of one colour under the folder's pictures/.
    void writePicture(const std::string& name, int w, int h, const uint8_t (&rgba)[4]) {
        engine::Bitmap image(w, h);
        for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = rgba[i % 4];
        std::filesystem::create_directories(tempDir() / "pictures");
        ASSERT_TRUE(engine::writePngFile(image, (tempDir() / "pictures" / name).string()));
    }
    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(tempDir() / name) << text;
    }
    // Loads a scene whose pictures and texts come from the temporary folder.
    void loadSceneWithAssets(const std::string& sceneJson) {
        auto assets = std::make_shared<engine::FolderAssets>(tempDir());
        rt->scenes().setBuildList({{"Scenes/Test0", [sceneJson, assets] {
                                        return std::optional<engine::SceneSource>(
                                            engine::SceneSource{"Scenes/Test0", sceneJson, assets});
                                    }}});
        ASSERT_TRUE(rt->scenes().loadSceneNow(0))
            << (engine::Log::entries().empty() ? "no log" : engine::Log::entries().back().message);
    }
};

}  // namespace hogtest
