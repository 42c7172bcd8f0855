// The outbox through SIGKILLs: a session process (tests/support/analytics_session.cpp) logs and
// sends events and is killed at random moments, mid-send among them, while the collector first
// refuses, then stores but loses its answers, then answers. Every event the session committed
// reaches the collector once, in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "tests/analytics/collector_server.h"

extern char** environ;

namespace {

using hogtest::CollectorServer;

// Starts the session and kills it after `lifetime`; the last number it printed, or -1.
long long runAndKill(const std::vector<std::string>& args, std::chrono::milliseconds lifetime,
                     const std::string& logFile) {
    int out[2];
    if (pipe(out) != 0) return -2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -2;
    }
    std::this_thread::sleep_for(lifetime);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Everything printed before the kill is in the pipe.
    std::string printed;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    const size_t lastLineEnd = printed.rfind('\n');
    if (lastLineEnd == std::string::npos) return -1;
    const size_t lineStart = printed.rfind('\n', lastLineEnd - 1);
    return std::stoll(printed.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
}

TEST(AnalyticsKill, EveryCommittedEventReachesTheCollectorOnceInOrderThroughTwentyFourKills) {
    CollectorServer collector;
    hogtest::TempFolder data;
    const std::string outbox = (data.path() / "outbox.sqlite").string();
    const std::string logFile = (data.path() / "session.log").string();
    std::mt19937 random(12);  // fixed, so a failure repeats
    constexpr int kRuns = 24;
    std::map<long long, long long> lastPrinted;  // by run
    for (int run = 0; run < kRuns; ++run) {
        collector.setMode(run < 8    ? CollectorServer::Mode::Refuse
                          : run < 16 ? CollectorServer::Mode::LoseAnswer
                                     : CollectorServer::Mode::Answer);
        const auto lifetime =
            std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(random));
        lastPrinted[run] =
            runAndKill({HOG_ANALYTICS_SESSION, outbox, collector.url(), std::to_string(run)},
                       lifetime, logFile);
        ASSERT_GE(lastPrinted[run], -1) << "the session did not start";
    }

    collector.setMode(CollectorServer::Mode::Answer);
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = outbox;
    options.url = collector.url();
    engine::AnalyticsClient client(http, options);
    ASSERT_TRUE(client.flush(30));

    std::set<std::string> ids;
    std::map<long long, long long> lastCollected;
    long long previousRun = -1;
    long long previousIndex = -1;
    for (const nlohmann::json& event : collector.events()) {
        EXPECT_TRUE(ids.insert(event["id"].get<std::string>()).second) << "stored twice";
        const long long run = event["params"][0][1];
        const long long index = event["params"][1][1];
        if (run != previousRun) {
            EXPECT_GT(run, previousRun) << "runs out of order";
            previousIndex = -1;
        }
        EXPECT_EQ(index, previousIndex + 1) << "run " << run << ": lost or out of order";
        previousRun = run;
        previousIndex = index;
        lastCollected[run] = index;
    }
    for (const auto& [run, printed] : lastPrinted) {
        // A kill between the commit and the print leaves one event the test never saw printed.
        const long long collected = lastCollected.contains(run) ? lastCollected[run] : -1;
        EXPECT_TRUE(collected == printed || collected == printed + 1)
            << "run " << run << ": printed up to " << printed << ", collected up to " << collected;
    }
    EXPECT_GT(ids.size(), static_cast<size_t>(kRuns)) << "the sessions logged too little";
    std::printf("%zu events over %d killed sessions, %d batches posted\n", ids.size(), kRuns,
                collector.posts());
}

}  // namespace
