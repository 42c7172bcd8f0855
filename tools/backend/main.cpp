// hog-backend: the reference backend server of the game (docs/backend.md).
#include <httplib.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "backend_options.h"
#include "gated_server.h"
#include "message_board.h"
#include "routes.h"
#include "tools/backend/collector.h"
#include "tools/backend/dashboard.h"

namespace {

// The collector's batches are the largest bodies; each route's own cap is checked from the
// headers before a body is read (routes.cpp).
constexpr size_t kMaxRequestBodyBytes = backend::CollectLimits::kBodyBytes;
// Workers only answer requests whose headers are in; a held long poll takes one, up to the
// message board's cap, well below this.
constexpr size_t kServerThreads = 64;
// Requests with bodies beyond 64 KiB (the collector's batches) are read and parsed by these.
constexpr size_t kLargeBodyThreads = 4;
constexpr int kListenBacklog = 1024;

std::string randomToken() {
    std::random_device random;
    char text[32];
    std::snprintf(text, sizeof text, "hog-backend-%08x%08x", random(), random());
    return text;
}

// Stops the server on SIGINT or SIGTERM. The signals are blocked in every thread and taken by
// this one, so the stop runs as ordinary code rather than in a signal handler.
std::thread stopOnSignal(hogbackend::GatedServer& server, hogbackend::MessageBoard& board) {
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

// Each waiting connection holds a descriptor until its header deadline; the soft limit
// (often 1024) would let a few hundred slow clients turn new ones away, so take the hard one.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto inner = std::filesystem::weakly_canonical(path, ec);
    const auto outer = std::filesystem::weakly_canonical(folder, ec);
    const auto rest = inner.lexically_relative(outer);
    return !rest.empty() && *rest.begin() != "..";
}

// The collector's database: the one given, or a new file in a fresh temporary folder, removed
// when the server stops. Nothing, with *error set, for a file inside the store folder, which
// would be served with the store.
std::optional<std::string> collectorDatabase(const hogbackend::BackendOptions& options,
                                             std::string* error) {
    if (backend::isPostgresUri(options.database)) return options.database;
    std::filesystem::path file = options.database;
    if (file.empty()) {
        std::error_code ec;
        std::string folder =
            (std::filesystem::temp_directory_path(ec) / "hog-backend-collector-XXXXXX").string();
        if (ec || !::mkdtemp(folder.data())) {
            *error = "no temporary folder for the collector's database";
            return std::nullopt;
        }
        file = std::filesystem::path(folder) / "collector.sqlite";
    }
    if (isWithin(file, options.store)) {
        *error =
            "the collector's database " + file.string() + " must not be inside the store folder";
        return std::nullopt;
    }
    return file.string();
}

// The dashboard's files: those named, or those the build puts beside this program.
backend::DashboardOptions dashboardOptions(const hogbackend::BackendOptions& options) {
    std::error_code ec;
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    const std::filesystem::path dir = options.dashboardDir;
    return {dir.empty() ? beside / "dashboard" : dir,
            dir.empty() ? beside / "content" / "thumbs" : dir / "thumbs",
            options.chartJs,
            {}};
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

    std::string adminToken;
    if (!options->adminTokenFile.empty() &&
        !hogbackend::readAdminToken(options->adminTokenFile, &adminToken, &error)) {
        std::cerr << "hog-backend: " << error << "\n";
        return 2;
    }

    raiseDescriptorLimit();
    hogbackend::GatedServer server(kServerThreads, kLargeBodyThreads);
    server.set_payload_max_length(kMaxRequestBodyBytes);
    hogbackend::MessageBoard board(randomToken());
    hogbackend::mountRoutes(server, *options, adminToken, board);
    const auto database = collectorDatabase(*options, &error);
    auto collector = database ? backend::openEventStore(*database, &error) : nullptr;
    if (!collector) {
        std::cerr << "hog-backend: " << error << "\n";
        return 2;
    }
    backend::mountCollectorRoutes(server, *collector);
    backend::mountDashboard(server, *collector, dashboardOptions(*options));
    std::cerr << "hog-backend: analytics collector database "
              << (backend::isPostgresUri(*database) ? "(PostgreSQL)" : *database) << "\n";
    // A database of its own making goes with the server; one named with --db stays.
    const auto dropOwnDatabase = [&] {
        collector.reset();
        std::error_code ec;
        if (options->database.empty())
            std::filesystem::remove_all(std::filesystem::path(*database).parent_path(), ec);
    };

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
        dropOwnDatabase();
        return 1;
    }
    server.widenBacklog(kListenBacklog);
    std::cout << "listening on http://" << options->host << ":" << port << std::endl;
    server.listen_after_bind();
    server.finish();
    dropOwnDatabase();
    return 0;
}
