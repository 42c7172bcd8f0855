// The dashboard page in a real browser: a seeded history in the SQLite store, hog-backend serving
// it with the built level thumbnails, and dashboard_page.py driving headless chromium through
// every view (see that script for what it checks). HOG_DASHBOARD_SHOTS names a folder to keep
// the screenshots in; by default they go with the test's temporary folder.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/support/backend_process.h"
#include "tests/support/simulated_history.h"

namespace hogtest {
namespace {

TEST(DashboardPage, EveryViewDrawsInHeadlessChromiumAndTheFiltersChangeWhatItShows) {
    std::string folder = (std::filesystem::temp_directory_path() / "hog-page-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "store");
    using namespace std::chrono;
    const std::int64_t today =
        duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24;
    const SimulatedHistory history = simulateHistory({3, 150, today - 15, 14});
    {
        BackendProcess backend(backendBinary(), {"--store", (root / "store").string(), "--db",
                                                 (root / "collector.sqlite").string()});
        httplib::Client client(backend.url());
        for (const std::string& body : history.batches) {
            const auto answer = client.Post("/collect", body, "application/json");
            ASSERT_TRUE(answer && answer->status == 200);
        }
        const char* shots = std::getenv("HOG_DASHBOARD_SHOTS");
        const std::string command =
            "/usr/bin/python3 " HOG_SOURCE_DIR "/tests/dashboard/dashboard_page.py " +
            backend.url() + " " + (shots ? std::string(shots) : (root / "shots").string()) + " > " +
            (root / "page.out").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream out(root / "page.out");
        const std::string printed((std::istreambuf_iterator<char>(out)), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace hogtest
