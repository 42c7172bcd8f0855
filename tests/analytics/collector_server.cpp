/*
 * Runs the collector's routes on a loopback HTTP server, so that a test can send batches as a
 * client does and look at what was stored. Construction makes a folder, registers the handlers,
 * mounts the collector on its database, binds a port and listens on a second thread; destruction
 * stops that thread before it lets go of what the thread uses. A POST passes the pre-routing
 * handler, which counts and may refuse it, then its route, then the post-routing handler, which
 * may spoil the answer. The mode and the count are atomic because the test's thread and the
 * server's threads share them.
 */
#include "tests/analytics/collector_server.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace hogtest {

TempFolder::TempFolder() {
    static std::atomic<int> made{0};
    path_ = std::filesystem::temp_directory_path() /
            ("hog-analytics-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    // The name holds the process id and a counter, so a folder already there is a leftover; its
    // files must not reach the test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

CollectorServer::CollectorServer(
    const std::function<void(const std::filesystem::path& database)>& prepare) {
    static std::atomic<int> made{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("hog-collector-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // One request per connection: no worker waits on an idle connection when the server stops.
    server_.set_keep_alive_max_count(1);
    server_.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
            // Counted before the mode is looked at, so a refused request counts too.
            ++posts_;
            if (mode_ != Mode::Refuse) return httplib::Server::HandlerResponse::Unhandled;
            response.status = 503;
            return httplib::Server::HandlerResponse::Handled;
        });
    server_.set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (request.method == "POST" && mode_ == Mode::LoseAnswer) {
                // The route has already run, so the batch is stored.
                response.status = 502;
                response.body.clear();
            }
        });
    // A web server that takes any POST: a 200 that acknowledges nothing.
    server_.Post("/accepts-anything", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    std::string error;
    if (prepare) prepare(folder_ / "collector.sqlite");
    collector_ = backend::mountCollector(server_, folder_ / "collector.sqlite", &error);
    if (!collector_) throw std::runtime_error(error);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the collector found no free port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about a second (500 times 2 ms), since stop() does nothing to a server that is
    // not yet running.
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

CollectorServer::~CollectorServer() {
    // The collector goes after the join, when no handler can still use it.
    server_.stop();
    thread_.join();
    collector_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string CollectorServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

nlohmann::json CollectorServer::getJson(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    const auto answer = client.Get(path.c_str());
    if (!answer || answer->status != 200) throw std::runtime_error("GET " + path + " failed");
    return nlohmann::json::parse(answer->body);
}

nlohmann::json CollectorServer::events() const {
    return getJson("/collect/events");
}

nlohmann::json CollectorServer::userProperties() const {
    return getJson("/collect/user-properties");
}

std::pair<int, std::string> CollectorServer::post(const std::string& body) const {
    httplib::Client client("127.0.0.1", port_);
    const auto answer = client.Post("/collect", body, "application/json");
    // 0 is no HTTP status, so it marks a request without an answer.
    if (!answer) return {0, ""};
    return {answer->status, answer->body};
}

}  // namespace hogtest
