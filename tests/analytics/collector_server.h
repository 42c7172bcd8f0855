#pragma once
// The reference collector on 127.0.0.1 at a free port, in a thread of its own, with its
// database in a fresh folder, for the analytics tests. Its POST /collect can be made to fail:
// refused before the collector sees the batch, or stored and then answered with an error, as
// when the answer is lost on its way back. POST /accepts-anything answers 200 with "{}".
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tools/backend/collector.h"

namespace hogtest {

class CollectorServer {
public:
    enum class Mode { Answer, Refuse, LoseAnswer };

    // `prepare` may write the database file before the collector opens it (an older layout).
    explicit CollectorServer(
        const std::function<void(const std::filesystem::path& database)>& prepare = {});
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    std::string url(const std::string& path = "/collect") const;
    void setMode(Mode mode) { mode_ = mode; }
    // POST /collect requests that reached the server, whatever the mode.
    int posts() const { return posts_; }

    // GET /collect/events and /collect/user-properties, read over HTTP.
    nlohmann::json events() const;
    nlohmann::json userProperties() const;
    // A raw POST /collect: the status and the body.
    std::pair<int, std::string> post(const std::string& body) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    nlohmann::json getJson(const std::string& path) const;

    std::filesystem::path folder_;
    httplib::Server server_;
    std::unique_ptr<backend::Collector> collector_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<Mode> mode_{Mode::Answer};
    std::atomic<int> posts_{0};
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace hogtest
