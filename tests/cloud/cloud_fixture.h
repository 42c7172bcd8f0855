#pragma once
// A run of the real hog binary against the reference backend, hog-backend, serving a copy of the
// built store over loopback; the settings point the game at it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/hog_process.h"
#include "tests/support/backend_process.h"

namespace cloudtest {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CloudRun : public hogtest::HogProcessTest {
protected:
    void SetUp() override {
        HogProcessTest::SetUp();
        fs::copy(fs::path(HOG_BUILD_DIR) / "store", store(), fs::copy_options::recursive);
    }

    fs::path store() const { return dir() / "store"; }
    fs::path storeFile(const std::string& path) const { return store() / path; }

    // hog-backend over the store copy with these options; the settings name its address.
    void startBackend(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--store", store().string()});
        backend = std::make_unique<hogtest::BackendProcess>(HOG_BUILD_DIR "/hog-backend", options);
        pointAt(backend->url());
    }
    void startBackendWithConfig(const json& remoteConfig, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--remote-config",
                                       write("remote-config.json", remoteConfig.dump()).string()});
        startBackend(options);
    }
    void stopBackend() { backend.reset(); }
    void pointAt(const std::string& url) {
        write("settings.json", json{{"backendUrl", url}, {"countryLookupUrl", url}}.dump());
    }

    // The script from scene 0 (the start-up scene), with the first-level tutorial done or not.
    hogtest::HogRun play(const std::string& script, bool tutorialDone = true,
                         std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--scene", "0", "--config", (dir() / "settings.json").string()});
        const std::string tutorial = tutorialDone ? "set-pref StandardModeOnBoarding int 1\n" : "";
        return runScript(tutorial + script, extra);
    }

    json state(const std::string& name) const { return json::parse(read(name)); }
    // The value of a key in a dump-prefs file.
    json pref(const std::string& file, const std::string& key) const {
        return state(file)[key]["value"];
    }
    json cloud(const std::string& name) const { return state(name)["cloud"]; }

    // Every file the cache left in the data folder (the store and the device id aside).
    std::vector<std::string> cachedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite", 0) != 0 &&
                name.rfind("analytics-outbox.sqlite", 0) != 0 && name != "device-id")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<hogtest::BackendProcess> backend;
};

}  // namespace cloudtest
