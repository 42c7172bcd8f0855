// A game session as far as analytics goes, for the kill test: logs numbered events as fast as
// it can and sends them as the game would, until it is killed or has logged `count`.
//   analytics_session <outbox file> <collector url> <run> [count]
// Prints each event's number on its own line once logEvent has returned (committed).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: analytics_session <outbox> <url> <run> [count]\n");
        return 2;
    }
    const std::int64_t run = std::atoll(argv[3]);
    const std::int64_t count = argc > 4 ? std::atoll(argv[4]) : -1;
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = argv[1];
    options.url = argv[2];
    engine::AnalyticsClient client(http, options);
    for (std::int64_t i = 0; count < 0 || i < count; ++i) {
        client.logEvent("SESSION_EVENT", {{"RUN", run}, {"INDEX", i}});
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
        client.poll();
        http.poll(engine::PollMode::NoWait);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return client.flush(engine::kQuitFlushSeconds) ? 0 : 1;
}
