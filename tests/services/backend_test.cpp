// The backend client against the real hog-backend on loopback: the dependency check, the
// remote configuration, the storage metadata and download URL, a download, push messages; each
// of the server's faults, and a server that never answers.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/file_download.h"
#include "engine/services/backend_frame.h"
#include "engine/services/device.h"
#include "tests/services/backend_fixture.h"

namespace hogtest {
namespace {

using engine::DependencyStatus;
using engine::FetchStatus;
using engine::TaskStatus;

class BackendTest : public BackendFixture {
protected:
    struct Health {
        // Empty until an answer arrives, so a missing answer equals none of the statuses.
        std::optional<DependencyStatus> status;
        std::string detail;
    };
    // The frame limit is a parameter because a headless frame waits for its requests: against a
    // server that never answers, a few frames already take the whole timeout.
    Health checkHealth(int frames = 20) {
        Health health;
        engine::backend().checkDependencies([&](DependencyStatus s, std::string detail) {
            health.status = s;
            health.detail = std::move(detail);
        });
        EXPECT_TRUE(stepUntil([&] { return health.status.has_value(); }, frames));
        return health;
    }

    // A cache age of 0 makes each call ask the server. Fetched values stay pending until
    // activateConfig.
    std::optional<TaskStatus> fetchConfig() {
        std::optional<TaskStatus> status;
        engine::backend().remoteConfig().fetch(0, [&](TaskStatus s) { status = s; });
        EXPECT_TRUE(stepUntil([&] { return status.has_value(); }));
        return status;
    }

    // True only when activation brought in new values. No answer also returns false, but the
    // expectation has failed by then.
    bool activateConfig() {
        std::optional<bool> activated;
        engine::backend().remoteConfig().activate([&](TaskStatus, bool a) { activated = a; });
        EXPECT_TRUE(stepUntil([&] { return activated.has_value(); }));
        return activated.value_or(false);
    }

    // Steps of 0.25 s until `done`, pausing `pause` of real time after each, so that a window
    // run's polls, which never wait, see the answers come. The bound, in real time, only ends a
    // run that would otherwise hang: a loaded machine may take long.
    template <class Predicate>
    bool pumpUntil(Predicate done, std::chrono::milliseconds pause) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            stepSeconds(0.25f);
            std::this_thread::sleep_for(pause);
        }
        return done();
    }

    // The default timeout only ends a run that hangs.
    engine::FileDownloadResult download(const std::string& url, int64_t expected,
                                        double timeout = 60) {
        std::optional<engine::FileDownloadResult> result;
        engine::downloadFile(
            url, data / "level2", expected,
            [&](const engine::FileDownloadResult& r) { result = r; }, timeout);
        EXPECT_TRUE(stepUntil([&] { return result.has_value(); }));
        return result.value_or(engine::FileDownloadResult{});
    }
};

TEST_F(BackendTest, AWorkingServerAnswersEveryContract) {
    startServer();
    EXPECT_EQ(checkHealth().status, DependencyStatus::Available);

    auto& config = engine::backend().remoteConfig();
    // Each key tests another source: maxHiddenObjects is both here and on the server with
    // different values, levelVariant only here, and InterstitialInterval only on the server.
    config.setDefaults({{"maxHiddenObjects", "10"}, {"levelVariant", "0"}}, nullptr);
    EXPECT_EQ(config.lastFetchStatus(), FetchStatus::NoFetchYet);
    EXPECT_EQ(fetchConfig(), TaskStatus::Succeeded);
    EXPECT_EQ(config.lastFetchStatus(), FetchStatus::Success);
    // Exact equality, so the fetch time has to come from the device clock and not from another
    // one.
    EXPECT_EQ(config.lastFetchTimeUtc(), engine::device().utcSeconds());
    EXPECT_EQ(config.getString("maxHiddenObjects"), "10") << "fetched values wait for activation";
    EXPECT_TRUE(activateConfig());
    EXPECT_FALSE(activateConfig()) << "nothing new the second time";
    EXPECT_EQ(config.getString("maxHiddenObjects"), "12");
    EXPECT_EQ(config.getString("InterstitialInterval"), "90") << "a number is taken as its text";
    EXPECT_EQ(config.getString("levelVariant"), "0") << "absent keys give the default";
    EXPECT_EQ(config.getString("unknown"), "");

    const StorageRun run = askStorage(kLevelPath);
    EXPECT_EQ(run.metadataStatus, TaskStatus::Succeeded);
    EXPECT_EQ(run.size, static_cast<int64_t>(level.size()));
    EXPECT_EQ(run.urlStatus, TaskStatus::Succeeded);
    // The URL is the server's storage address followed by the unchanged path.
    EXPECT_EQ(run.url, server->url() + "/storage/" + kLevelPath);

    // The size from the metadata is passed on as the expected size, as the chain of the three
    // calls requires.
    const auto result = download(run.url, run.size);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readFile(data / "level2"), level);
    // The final name alone: no temporary file of the download may remain.
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"level2"});
}

TEST_F(BackendTest, CompletionsArriveInTheBackendSlotNotDuringTheCall) {
    startServer();
    bool defaultsDone = false;
    // Setting defaults needs no answer from the server, yet its completion is still held back
    // until the next frame, so a caller never sees it run inside its own call.
    engine::backend().remoteConfig().setDefaults({}, [&] { defaultsDone = true; });
    EXPECT_FALSE(defaultsDone);
    step();
    EXPECT_TRUE(defaultsDone);
}

TEST_F(BackendTest, TheStorageAddressComesFromItsSettingWhenGiven) {
    startServer();
    // The backend address now leads away from the server, so only the storage setting can make
    // this work. Its trailing slash must not double the one before the path, as the URL below
    // shows.
    pointAt("http://127.0.0.1:9", server->url() + "/storage/");
    const StorageRun run = askStorage(kLevelPath);
    EXPECT_EQ(run.metadataStatus, TaskStatus::Succeeded);
    EXPECT_EQ(run.url, server->url() + "/storage/" + kLevelPath);
}

TEST_F(BackendTest, MissingOrEscapingStorePathsFault) {
    // A link inside the store to a file outside it. The target exists, so it has to be refused for
    // where it leads and not for being missing.
    std::filesystem::create_symlink(tempDir() / "remote-config.json", store / "outside");
    startServer();
    // In order: a missing file, a path above the store, the link, a folder, and two paths with dot
    // segments. "Levels/Android/./level2" would resolve to a real file and is refused all the
    // same.
    for (const std::string path :
         {"Levels/Android/level9", "../remote-config.json", "outside", "Levels/Android",
          "Levels/Android/./level2", "Levels/Android/level2/.."}) {
        SCOPED_TRACE(path);
        const StorageRun run = askStorage(path);
        EXPECT_EQ(run.metadataStatus, TaskStatus::Faulted);
        // StorageRun starts with size 0, so -1 proves that the callback delivered it. It also
        // keeps a failure apart from an empty file.
        EXPECT_EQ(run.size, -1);
        EXPECT_EQ(run.urlStatus, TaskStatus::Faulted);
        EXPECT_EQ(run.url, "");
    }
}

// A fetched body that is not an object of plain values fails the fetch; the values activated
// before stay current.
TEST_F(BackendTest, ABadRemoteConfigurationIsAFailedFetch) {
    startServer();
    // Activates "12" first, so that each bad body has good values it could wrongly replace.
    ASSERT_EQ(fetchConfig(), TaskStatus::Succeeded);
    ASSERT_TRUE(activateConfig());
    // The last body is a valid object with a plain value, so only its size can fail it. The deep
    // one is 10,000 nested lists, which a parser must survive as well as reject.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"not JSON", "{\"maxHiddenObjects\": "},
        {"a list", "[1, 2]"},
        {"a nested value", R"({"maxHiddenObjects": {"a": 1}})"},
        {"a null", R"({"maxHiddenObjects": null})"},
        {"too deep", std::string(10000, '[') + std::string(10000, ']')},
        {"too large", "{\"k\": \"" + std::string(300'000, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps running while the file changes, so it reads the configuration afresh
        // for each fetch.
        writeFile(configFile, c.body);
        EXPECT_EQ(fetchConfig(), TaskStatus::Faulted);
        EXPECT_EQ(engine::backend().remoteConfig().lastFetchStatus(), FetchStatus::Failure);
        // A failed fetch leaves nothing pending to activate.
        EXPECT_FALSE(activateConfig());
        EXPECT_EQ(engine::backend().remoteConfig().getString("maxHiddenObjects"), "12");
    }
}

TEST_F(BackendTest, OnlyAFetchWithACacheAgeOfZeroAlwaysAsksTheServer) {
    startServer();
    auto& config = engine::backend().remoteConfig();
    // Fetches with the given cache age in seconds, activates whatever is pending, and returns the
    // value then in force.
    const auto fetchWithAge = [&](double age) {
        std::optional<TaskStatus> status;
        config.fetch(age, [&](TaskStatus s) { status = s; });
        EXPECT_TRUE(stepUntil([&] { return status.has_value(); }));
        activateConfig();
        return config.getString("maxHiddenObjects");
    };
    EXPECT_EQ(fetchWithAge(0), "12");
    // The server now has 14. An age of 3600 keeps the earlier 12 because that fetch is only
    // moments old; an age of 0 goes back to the server.
    writeFile(configFile, R"({"maxHiddenObjects": "14"})");
    EXPECT_EQ(fetchWithAge(3600), "12") << "within the hour the last fetch stands";
    EXPECT_EQ(fetchWithAge(0), "14");
}

TEST_F(BackendTest, AnUpdatedConfigurationOnTheServerNotifiesTheListeners) {
    startServer();
    std::vector<int> notified;
    auto& config = engine::backend().remoteConfig();
    // The listener receives an error code, which is 0 for an ordinary update. The id is what
    // removes it again.
    const int id = config.addUpdateListener([&](int error) { notified.push_back(error); });
    ASSERT_EQ(fetchConfig(), TaskStatus::Succeeded);
    ASSERT_EQ(fetchConfig(), TaskStatus::Succeeded);
    EXPECT_TRUE(notified.empty()) << "the first values and the same again are no update";
    // Nothing is activated in this test: the fetch that finds changed values is enough to notify.
    writeFile(configFile, R"({"maxHiddenObjects": "14"})");
    ASSERT_EQ(fetchConfig(), TaskStatus::Succeeded);
    EXPECT_EQ(notified, std::vector<int>{0});
    config.removeUpdateListener(id);
    // The values change once more, so the unchanged count below comes from the removal and not
    // from a lack of news.
    writeFile(configFile, R"({"maxHiddenObjects": "15"})");
    ASSERT_EQ(fetchConfig(), TaskStatus::Succeeded);
    EXPECT_EQ(notified.size(), 1u);
}

// Each misbehaviour of the server against the whole client: what must fault does, what must
// not still works, and no partial file is left in the data folder.
TEST_F(BackendTest, EachFaultOfTheServerFaultsOnlyWhatItBreaks) {
    const int64_t size = static_cast<int64_t>(level.size());
    // Each row says which steps still work under one fault. "head-lies" reports one byte too many,
    // so the download fails on its size; "truncated" reports the right size but cuts the body;
    // "url-fault" breaks only the URL request, and the file itself is still served.
    const struct {
        const char* mode;
        bool healthy, fetches, sizeKnown, urlKnown;
        int64_t reportedSize;
        bool downloads;
    } cases[] = {
        {"down", false, false, false, false, -1, false},
        {"500s", false, false, false, false, -1, false},
        {"head-lies", true, true, true, true, size + 1, false},
        {"truncated", true, true, true, true, size, false},
        {"url-fault", true, true, true, false, size, true},
        {"slow", true, true, true, true, size, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Replaces the server of the previous case and points the settings at the new one. The 0.3
        // s delay is far below the 10 s download timeout, so "slow" must succeed.
        startServer({"--fault", c.mode, "--delay", "0.3"});
        EXPECT_EQ(checkHealth().status == DependencyStatus::Available, c.healthy);
        EXPECT_EQ(fetchConfig() == TaskStatus::Succeeded, c.fetches);
        const StorageRun run = askStorage(kLevelPath);
        EXPECT_EQ(run.metadataStatus == TaskStatus::Succeeded, c.sizeKnown);
        EXPECT_EQ(run.size, c.reportedSize);
        EXPECT_EQ(run.urlStatus == TaskStatus::Succeeded, c.urlKnown);
        // The address is built here and not taken from run.url, which is empty when the URL
        // request faults; the download can then be judged on its own.
        const auto result = download(server->url() + "/storage/" + kLevelPath, run.size);
        EXPECT_EQ(result.ok, c.downloads) << result.error;
        EXPECT_EQ(dataFiles(),
                  c.downloads ? std::vector<std::string>{"level2"} : std::vector<std::string>{});
        // Empties the folder for the next case. Removing a file that is not there is no error.
        std::filesystem::remove(data / "level2");
    }
}

TEST_F(BackendTest, ASlowAnswerPastTheTimeoutFailsTheDownloadCleanly) {
    // The answer would come after 3 s but the download allows 0.5 s. The error text tells this
    // timeout from other failures.
    startServer({"--fault", "slow", "--delay", "3"});
    const auto result =
        download(server->url() + "/storage/" + kLevelPath, static_cast<int64_t>(level.size()), 0.5);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
    EXPECT_TRUE(dataFiles().empty());
}

// A listening socket that never accepts: connections complete, no answer ever comes.
class SilentPort {
public:
    SilentPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one, which getsockname reads back
        // below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const auto* raw = reinterpret_cast<sockaddr*>(&address);
        // The order matters: the port is known only after bind, and without listen a connection
        // would be refused at once instead of left waiting. The first failing call stops the
        // chain.
        if (::bind(socket_, raw, length) != 0 || ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no silent port");
        // The port is stored in network byte order and must be converted before it goes into the
        // URL.
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(socket_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST_F(BackendTest, AServerThatNeverAnswersIsUnavailableAfterTenSeconds) {
    SilentPort silent;
    pointAt(silent.url());
    const auto start = std::chrono::steady_clock::now();
    // Two frames are enough because a headless frame waits until its request is answered or times
    // out.
    const Health health = checkHealth(2);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(health.status, DependencyStatus::Unavailable);
    EXPECT_NE(health.detail.find("timed out"), std::string::npos) << health.detail;
    // Proves that the client really waited: a refused connection would fail at once. The half
    // second below ten is tolerance.
    EXPECT_GE(waited.count(), 9.5);
    const auto result = download(silent.url() + "/storage/x", 10, 0.3);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(dataFiles().empty());
}

// The parameter is true for a headless run and false for a window run.
class PushTest : public BackendTest, public ::testing::WithParamInterface<bool> {};

// Messages posted to the server reach the handlers on the main thread, in a headless run
// (short polls) and in a window run (a long poll held open at the server).
TEST_P(PushTest, PostedMessagesReachTheHandlers) {
    const bool headless = GetParam();
    engine::setHttpHeadless(headless);
    startServer();
    std::vector<std::string> tokens;
    std::vector<engine::PushMessaging::Message> received;
    auto& messaging = engine::backend().messaging();
    messaging.start([&](std::string token) { tokens.push_back(std::move(token)); },
                    [&](engine::PushMessaging::Message m) { received.push_back(std::move(m)); });
    const auto pump = [&](auto done) {
        return pumpUntil(done, std::chrono::milliseconds(headless ? 0 : 5));
    };
    ASSERT_TRUE(pump([&] { return !tokens.empty(); }));
    EXPECT_TRUE(tokens[0].starts_with("hog-backend-"));

    std::optional<engine::HttpResponse> posted;
    engine::Http::post(server->url() + "/messages", R"({"from": "team", "body": "new levels"})",
                       "application/json", [&](const engine::HttpResponse& r) { posted = r; });
    // The post's answer and the poll that brings the message come back on their own.
    ASSERT_TRUE(pump([&] { return received.size() == 1 && posted; }));
    EXPECT_TRUE(posted->ok());
    EXPECT_EQ(received[0].from, "team");
    EXPECT_EQ(received[0].body, "new levels");

    messaging.deliverForTest({"test", "hook"});
    ASSERT_TRUE(pump([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].from, "test");
    EXPECT_EQ(tokens.size(), 1u) << "the same token is handed over once";

    messaging.stop();
    messaging.deliverForTest({"test", "after stop"});
    step(3);
    EXPECT_EQ(received.size(), 2u);
}

// Names the two runs in the test output in place of bare indices.
INSTANTIATE_TEST_SUITE_P(RunKinds, PushTest, ::testing::Values(true, false),
                         [](const auto& run) { return run.param ? "Headless" : "Window"; });

// A connection holding a long poll at the server, which takes one of its waiting places.
class HeldPoll {
public:
    explicit HeldPoll(const std::string& url) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1))));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string poll = "GET /messages?after=999999&wait=3600 HTTP/1.1\r\nHost: h\r\n\r\n";
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::send(fd_, poll.data(), poll.size(), MSG_NOSIGNAL) > 0;
    }
    ~HeldPoll() { ::close(fd_); }
    HeldPoll(const HeldPoll&) = delete;
    HeldPoll& operator=(const HeldPoll&) = delete;
    bool connected() const { return connected_; }

    // The head of the server's answer, or "" when none came within `seconds` (the poll is
    // held) or the connection was dropped.
    std::string answerHead(int seconds) {
        const timeval limit{seconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string text;
        char buffer[4096];
        while (text.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return "";
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

private:
    int fd_;
    bool connected_ = false;
};

// With every waiting place at the server taken, a window run's long poll is answered at once
// with a Retry-After, and the client waits that long (5 s of its clock) before it asks again,
// rather than ask again and again at once.
TEST_F(BackendTest, AWindowRunWaitsTheRetryAfterOfABusyServer) {
    engine::setHttpHeadless(false);
    // The held polls outlast the test however slow the machine is.
    startServer({"--max-poll-wait", "3600"});
    std::vector<std::unique_ptr<HeldPoll>> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(std::make_unique<HeldPoll>(server->url()));
        ASSERT_TRUE(held.back()->connected());
    }
    // A poll turned away shows that the server holds all sixteen; until then some of them may
    // still be on their way in.
    bool full = false;
    for (int probe = 0; probe < 100 && !full; ++probe)
        full = HeldPoll(server->url()).answerHead(2).find("Retry-After") != std::string::npos;
    ASSERT_TRUE(full) << "the server never turned a poll away";
    std::vector<std::string> tokens;
    std::vector<engine::PushMessaging::Message> received;
    auto& messaging = engine::backend().messaging();
    messaging.start([&](std::string token) { tokens.push_back(std::move(token)); },
                    [&](engine::PushMessaging::Message m) { received.push_back(std::move(m)); });
    constexpr auto kPause = std::chrono::milliseconds(20);
    // The first poll is not held, so it brings the token; the long poll after it is turned away.
    ASSERT_TRUE(pumpUntil([&] { return !tokens.empty(); }, kPause));
    std::optional<engine::HttpResponse> posted;
    engine::Http::post(server->url() + "/messages", R"({"from": "team", "body": "hello"})",
                       "application/json", [&](const engine::HttpResponse& r) { posted = r; });
    // 4 s of the client's clock: it must not ask again before the 5 s it was told.
    for (int quarter = 0; quarter < 16 && received.empty(); ++quarter) {
        stepSeconds(0.25f);
        std::this_thread::sleep_for(kPause);
    }
    EXPECT_TRUE(received.empty()) << "asked again before the Retry-After";
    EXPECT_TRUE(pumpUntil([&] { return !received.empty(); }, kPause));
    EXPECT_TRUE(posted && posted->ok());
    messaging.stop();
}

}  // namespace
}  // namespace hogtest
