// Downloads to a file: kept only when complete and of the expected length, never a partial file
// under the destination's name (also when the process is killed), stale temporary files of a
// killed run cleaned by the next download of the same destination.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/context.h"
#include "engine/net/file_download.h"
#include "engine/net/http.h"
#include "tests/net/loopback_server.h"

namespace hogtest {
namespace {

namespace fs = std::filesystem;
using engine::FileDownloadResult;

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running in parallel apart. A folder left
        // over from an earlier run is removed first.
        folder = fs::temp_directory_path() /
                 ("hog-download-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        destination = folder / "level2";
    }
    void TearDown() override { fs::remove_all(folder); }

    // The default timeout only ends a run that hangs: a loaded machine may take seconds.
    FileDownloadResult download(const std::string& url, int64_t expected, double timeout = 60) {
        std::optional<FileDownloadResult> result;
        engine::downloadFile(
            url, destination, expected, [&](const FileDownloadResult& r) { result = r; }, timeout);
        engine::pollHttp(true);
        EXPECT_TRUE(result.has_value());
        return result.value_or(FileDownloadResult{});
    }

    // Lists temporary files too, which is how the tests notice leftovers. Sorted because
    // directory_iterator gives no fixed order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string contents() const {
        std::ifstream in(destination, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    engine::Context context;
    LoopbackServer server;
    fs::path folder, destination;
};

TEST_F(FileDownloadTest, OnlyACompleteBodyOfTheExpectedLengthBecomesTheFile) {
    RefusingPort refusing;
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x";
    const struct {
        const char* name;
        std::string url;
        int64_t expected;
        bool ok, wrongLength;
        std::string error;
        double timeout = 60;
    } cases[] = {
        {"exact", server.url("/bytes/5000"), 5000, true, false, ""},
        {"exact, no length header", server.url("/chunked/3000"), 3000, true, false, ""},
        {"empty", server.url("/bytes/0"), 0, true, false, ""},
        {"shorter than expected", server.url("/bytes/5000"), 5001, false, true, "expected 5001"},
        {"longer than expected", server.url("/chunked/5000"), 4000, false, true, "expected 4000"},
        {"no size known", server.url("/bytes/10"), -1, false, true, "expected -1"},
        {"a claimed size above the cap", server.url("/bytes/10"), engine::kMaxDownloadBytes + 1,
         false, false, "above"},
        {"404", server.url("/missing"), 0, false, false, "HTTP status 404"},
        {"refused", refusedUrl, 10, false, false, "onnect"},
        // The server answers only when it stops, so the timeout alone ends the download.
        {"timeout", server.url("/slow/600000"), 4, false, false, "timed out", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileDownloadResult result = download(c.url, c.expected, c.timeout);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(result.wrongLength, c.wrongLength);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(files(), c.ok ? std::vector<std::string>{"level2"} : std::vector<std::string>{});
        if (c.ok) {
            EXPECT_EQ(contents(), std::string(static_cast<size_t>(c.expected), 'x'));
        }
        fs::remove(destination);
    }
}

TEST_F(FileDownloadTest, AFailedDownloadLeavesTheOldFileAndASuccessReplacesIt) {
    std::ofstream(destination) << "old";
    // The server sends 100 bytes where 99 are expected. The old file must survive this, so it may
    // be replaced only after the length has been checked.
    EXPECT_FALSE(download(server.url("/bytes/100"), 99).ok);
    EXPECT_EQ(contents(), "old");
    EXPECT_TRUE(download(server.url("/bytes/100"), 100).ok);
    EXPECT_EQ(contents(), std::string(100, 'x'));
}

TEST_F(FileDownloadTest, AServerThatStopsSendingEndsTheAttemptAtTheStallLimit) {
    // The stall limit is far below the timeout, so only it can end the attempt this way.
    std::optional<FileDownloadResult> result;
    engine::downloadFile(
        server.url("/stall/100000"), destination, 100000,
        [&](const FileDownloadResult& r) { result = r; }, 120, 1);
    engine::pollHttp(true);
    server.openGate();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_NE(result->error.find("no byte came for 1 s"), std::string::npos) << result->error;
    EXPECT_TRUE(files().empty()) << "the partial file goes";
}

TEST_F(FileDownloadTest, ACancelledDownloadDeletesItsTemporaryFile) {
    bool answered = false;
    // The server holds back the answer to /gate until openGate is called, so the download is
    // certain to be unfinished when it is cancelled.
    const auto id = engine::downloadFile(server.url("/gate"), destination, 6,
                                         [&](const FileDownloadResult&) { answered = true; });
    // There has been no poll yet, so the temporary file must exist as soon as downloadFile
    // returns.
    ASSERT_EQ(files().size(), 1u);
    EXPECT_TRUE(engine::isPartialDownloadOf(folder / files()[0], destination));
    engine::Http::cancel(id);
    server.openGate();
    // The answer is released and polled for after the cancel, to give a callback that is still
    // registered the chance to show itself.
    engine::pollHttp(true);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(files().empty());
}

TEST_F(FileDownloadTest, TemporaryNamesAreNeverTakenForAnotherFile) {
    // A temporary name is a dot, the destination's name, ".part-" and a suffix. "level2" is also
    // the beginning of "level2.3", so comparing prefixes alone would mix up the files of the two.
    // The leading dot keeps the name from starting with "level".
    const fs::path part = folder / ".level2.part-0123456789abcdef";
    EXPECT_TRUE(engine::isPartialDownloadOf(part, destination));
    EXPECT_FALSE(engine::isPartialDownloadOf(part, folder / "level2.3"));
    EXPECT_FALSE(engine::isPartialDownloadOf(folder / "level2.3", destination));
    EXPECT_FALSE(engine::isPartialDownloadOf(folder / ".level2.3.part-01", destination));
    EXPECT_FALSE(part.filename().string().starts_with("level"));
}

// The child process downloads a slow body and is killed halfway: no file under the destination's
// name is left, and the next download of it here clears the child's temporary file.
TEST_F(FileDownloadTest, AKillMidDownloadLeavesNoFileUnderTheDestinationName) {
    std::ofstream(folder / ".level3.part-feedfeedfeedfeed") << "another file's";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Context childContext;
        engine::downloadFile(server.url("/trickle/200000"), destination, 200000, nullptr);
        for (;;) {
            engine::pollHttp(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Killed once some bytes are on the disk (the bound only ends a run that would hang).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<fs::path> part;
    while (!part && std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (engine::isPartialDownloadOf(entry.path(), destination) &&
                fs::file_size(entry.path()) > 0)
                part = entry.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(part) << "the child wrote nothing";
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(fs::exists(*part)) << "the killed run's temporary file stays until the next";

    EXPECT_TRUE(download(server.url("/bytes/10"), 10).ok);
    EXPECT_EQ(files(), (std::vector<std::string>{".level3.part-feedfeedfeedfeed", "level2"}));
}

// A download running in this process keeps its temporary file while another of the same
// destination starts (and clears only what is stale).
TEST_F(FileDownloadTest, ARunningDownloadIsNotTakenForAStaleOne) {
    // Both callbacks write into these locals, so the poll below has to finish both downloads
    // before the test returns.
    std::optional<FileDownloadResult> first, second;
    engine::downloadFile(server.url("/trickle/3000"), destination, 3000,
                         [&](const FileDownloadResult& r) { first = r; });
    // Starts while the slow first download still has its temporary file. Clearing it here, as if a
    // killed run had left it, would break the first download.
    engine::downloadFile(server.url("/bytes/3000"), destination, 3000,
                         [&](const FileDownloadResult& r) { second = r; });
    engine::pollHttp(true);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->ok) << first->error;
    EXPECT_TRUE(second->ok) << second->error;
    // Both downloads wrote to the same destination, so one file remains, with no temporary file
    // from either.
    EXPECT_EQ(files(), std::vector<std::string>{"level2"});
}

}  // namespace
}  // namespace hogtest
