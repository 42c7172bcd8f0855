// hog-backend: the reference backend server of the game (docs/backend.md).
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

#include "backend_options.h"
#include "message_board.h"
#include "routes.h"

namespace {

constexpr size_t kMaxRequestBodyBytes = size_t{64} << 10;
// Long polls hold a thread each; the game keeps one open, tests a few.
constexpr size_t kServerThreads = 32;

std::string randomToken() {
    std::random_device random;
    char text[32];
    std::snprintf(text, sizeof text, "hog-backend-%08x%08x", random(), random());
    return text;
}

// Stops the server on SIGINT or SIGTERM. The signals are blocked in every thread and taken by
// this one, so the stop runs as ordinary code rather than in a signal handler.
std::thread stopOnSignal(httplib::Server& server, hogbackend::MessageBoard& board) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([signals, &server, &board] {
        int received = 0;
        sigwait(&signals, &received);
        board.stop();
        server.stop();
    });
}

}  // namespace

int main(int argc, char** argv) {
    bool help = false;
    std::string error;
    const auto options =
        hogbackend::parseOptions(std::vector<std::string>(argv + 1, argv + argc), &help, &error);
    if (help) {
        std::cout << hogbackend::kUsage;
        return 0;
    }
    if (!options) {
        std::cerr << "hog-backend: " << error << "\n\n" << hogbackend::kUsage;
        return 2;
    }
    if (!std::filesystem::is_directory(options->store)) {
        std::cerr << "hog-backend: the store folder " << options->store << " does not exist\n";
        return 2;
    }

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_payload_max_length(kMaxRequestBodyBytes);
    // A stop waits for idle kept-alive connections; short keeps it quick.
    server.set_keep_alive_timeout(1);
    hogbackend::MessageBoard board(randomToken());
    hogbackend::mountRoutes(server, *options, board);

    std::thread stopper = stopOnSignal(server, board);
    stopper.detach();
    int port = options->port;
    if (port == 0)
        port = server.bind_to_any_port(options->host);
    else if (!server.bind_to_port(options->host, port))
        port = -1;
    if (port <= 0) {
        std::cerr << "hog-backend: cannot listen on " << options->host << ":" << options->port
                  << "\n";
        return 1;
    }
    std::cout << "listening on http://" << options->host << ":" << port << std::endl;
    server.listen_after_bind();
    return 0;
}
