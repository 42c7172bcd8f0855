// The download path against a web server we did not write: Debian's nginx, started as the
// current user on a free loopback port with a generated configuration over the test's store.
#include <gtest/gtest.h>

#include "engine/net/file_download.h"
#include "tests/services/backend_fixture.h"
#include "tests/support/nginx_process.h"

namespace hogtest {
namespace {

namespace fs = std::filesystem;

class NginxDownloadTest : public BackendFixture {};

TEST_F(NginxDownloadTest, TheStorageChainAndTheDownloadWorkAgainstNginx) {
    if (!fs::exists(kNginx)) GTEST_SKIP() << kNginx << " is missing: scripts/install-deps.sh";
    NginxProcess nginx(tempDir(), store);
    ASSERT_TRUE(nginx.running()) << readFile(tempDir() / "error.log");
    pointAt(nginx.url());

    const StorageRun run = askStorage(kLevelPath);
    EXPECT_EQ(run.metadataStatus, engine::TaskStatus::Succeeded);
    EXPECT_EQ(run.size, static_cast<int64_t>(level.size()));
    EXPECT_EQ(run.urlStatus, engine::TaskStatus::Succeeded);
    EXPECT_EQ(run.url, nginx.url() + "/storage/" + kLevelPath);

    std::optional<engine::FileDownloadResult> result;
    engine::downloadFile(run.url, data / "level2", run.size,
                         [&](const engine::FileDownloadResult& r) { result = r; });
    ASSERT_TRUE(stepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(readFile(data / "level2"), level);

    const StorageRun missing = askStorage("Levels/Android/level9");
    EXPECT_EQ(missing.metadataStatus, engine::TaskStatus::Faulted);
    EXPECT_EQ(missing.urlStatus, engine::TaskStatus::Faulted);
}

}  // namespace
}  // namespace hogtest
