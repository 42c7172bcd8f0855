#pragma once
// A backend test: a store folder of two files, a remote-configuration file, hog-backend over
// them on loopback, and the settings pointed at it. Frames run headless, so each step() brings
// the answers of the requests made before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/http.h"
#include "engine/services/backend.h"
#include "engine/services/settings.h"
#include "tests/support/backend_process.h"
#include "tests/support/scene_harness.h"

namespace hogtest {

inline std::string randomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class BackendFixture : public SceneHarness {
protected:
    static constexpr const char* kLevelPath = "Levels/Android/level2";

    void SetUp() override {
        SceneHarness::SetUp();
        engine::setHttpHeadless(true);
        store = tempDir() / "store";
        level = randomBytes(200'000, 2);
        writeFile(store / kLevelPath, level);
        writeFile(store / "Prefabs/Android/prefab1", randomBytes(1000, 1));
        configFile = tempDir() / "remote-config.json";
        writeFile(configFile, R"({"maxHiddenObjects": "12", "InterstitialInterval": 90})");
        data = tempDir() / "data";
        std::filesystem::create_directories(data);
    }

    // hog-backend over the store with `extra` options; the settings point at it.
    void startServer(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--store",           store.string(), "--remote-config",
                                         configFile.string(), "--country",    "IN"};
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<BackendProcess>(backendBinary(), args);
        pointAt(server->url());
    }

    void pointAt(const std::string& backendUrl, const std::string& storageUrl = "") {
        const auto file = tempDir() / "settings.json";
        nlohmann::json settings = {{"backendUrl", backendUrl}, {"storageUrl", storageUrl}};
        writeFile(file, settings.dump());
        std::string error;
        ASSERT_TRUE(engine::Settings::load(file, &error)) << error;
    }

    // Frames until `done` holds, at most `frames` of them.
    template <class Predicate>
    bool stepUntil(Predicate done, int frames = 20) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }

    // The storage chain of the game for one file: size, URL, download. Fills the answers.
    struct StorageRun {
        std::optional<engine::TaskStatus> metadataStatus;
        int64_t size = 0;
        std::optional<engine::TaskStatus> urlStatus;
        std::string url;
    };
    StorageRun askStorage(const std::string& path) {
        StorageRun run;
        auto& storage = engine::backend().storage();
        const auto ref = storage.reference(path);
        storage.metadata(ref, [&](engine::TaskStatus s, int64_t size) {
            run.metadataStatus = s;
            run.size = size;
        });
        storage.downloadUrl(ref, [&](engine::TaskStatus s, std::string url) {
            run.urlStatus = s;
            run.url = std::move(url);
        });
        EXPECT_TRUE(stepUntil([&] { return run.metadataStatus && run.urlStatus; }));
        return run;
    }

    // Files in the data folder, by name.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path store, configFile, data;
    std::string level;
    std::unique_ptr<BackendProcess> server;
};

}  // namespace hogtest
