#include "routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/json_text.h"
#include "store_files.h"

namespace hogbackend {
namespace {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

constexpr int kMaxWaitSeconds = 30;
constexpr size_t kFileChunkBytes = size_t{256} << 10;
constexpr uintmax_t kMaxRemoteConfigBytes = uintmax_t{1} << 20;
constexpr int kMaxPostDepth = 4;

void sendText(Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain");
}

void sendJson(Response& res, const nlohmann::json& value) {
    res.set_content(value.dump(), "application/json");
}

// The faults that answer every request alike; the others are the storage route's.
void mountFaults(httplib::Server& server, const BackendOptions& options) {
    server.set_pre_routing_handler([&options](const Request&, Response& res) {
        switch (options.fault) {
            case Fault::Down:
                sendText(res, 503, "down (--fault down)");
                return httplib::Server::HandlerResponse::Handled;
            case Fault::ServerErrors:
                sendText(res, 500, "server error (--fault 500s)");
                return httplib::Server::HandlerResponse::Handled;
            case Fault::Slow:
                std::this_thread::sleep_for(std::chrono::duration<double>(options.delaySeconds));
                break;
            default:
                break;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

// The file's bytes, read as the connection takes them; with `cutAt` below the length, the
// connection is closed there.
void streamFile(Response& res, const fs::path& file, uint64_t length, uint64_t cutAt) {
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    res.set_content_provider(
        length, "application/octet-stream",
        [in, cutAt](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= cutAt) return false;  // drops the connection mid-body
            std::string buffer(std::min<uint64_t>(kFileChunkBytes, cutAt - offset), '\0');
            // The connection takes the file in order; a seek only when it asks elsewhere.
            if (in->tellg() != static_cast<std::streamoff>(offset))
                in->seekg(static_cast<std::streamoff>(offset));
            in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (in->gcount() <= 0) return false;
            return sink.write(buffer.data(), static_cast<size_t>(in->gcount()));
        });
}

void mountStorage(httplib::Server& server, const BackendOptions& options) {
    server.Get(R"(/storage/(.+))", [&options](const Request& req, Response& res) {
        const auto file = resolveStoreFile(options.store, req.matches[1].str());
        if (!file) return sendText(res, 404, "not found");
        if (req.has_param("url") && options.fault == Fault::UrlFault)
            return sendText(res, 500, "download URL refused (--fault url-fault)");
        std::error_code ec;
        const uint64_t size = fs::file_size(*file, ec);
        if (ec) return sendText(res, 404, "not found");
        if (req.method == "HEAD") {
            const uint64_t claimed = options.fault == Fault::HeadLies ? size + 1 : size;
            res.set_header("Content-Length", std::to_string(claimed));
            res.set_header("Content-Type", "application/octet-stream");
            return;
        }
        streamFile(res, *file, size, options.fault == Fault::Truncated ? size / 2 : size);
    });
}

void mountRemoteConfig(httplib::Server& server, const BackendOptions& options) {
    server.Get("/remote-config.json", [&options](const Request&, Response& res) {
        res.set_header("Cache-Control", "no-cache, max-age=0");
        if (options.remoteConfig.empty()) return sendJson(res, nlohmann::json::object());
        std::error_code ec;
        const uintmax_t size = fs::file_size(options.remoteConfig, ec);
        if (ec || size > kMaxRemoteConfigBytes)
            return sendText(res, 500, "the remote configuration file cannot be read");
        std::ifstream in(options.remoteConfig, std::ios::binary);
        std::string text(static_cast<size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        res.set_content(text, "application/json");
    });
}

void mountHealthAndCountry(httplib::Server& server, const BackendOptions& options) {
    // Requests run on the server's worker threads.
    auto failuresLeft = std::make_shared<std::atomic<int>>(options.healthFailures);
    server.Get("/health", [failuresLeft](const Request&, Response& res) {
        int left = failuresLeft->load();
        while (left > 0 && !failuresLeft->compare_exchange_weak(left, left - 1)) {
        }
        if (left > 0) return sendText(res, 503, "down (--health-failures)");
        sendText(res, 200, "ok");
    });
    server.Get("/json", [&options](const Request&, Response& res) {
        sendJson(res, {{"country", options.country}});
    });
}

bool parseCount(const std::string& text, int64_t max, int64_t* out) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value > max)
        return false;
    *out = value;
    return true;
}

void mountMessages(httplib::Server& server, MessageBoard& board) {
    server.Get("/messages", [&board](const Request& req, Response& res) {
        int64_t after = 0;
        int64_t wait = 0;
        if (!parseCount(req.get_param_value("after").empty() ? "0" : req.get_param_value("after"),
                        INT64_MAX, &after) ||
            !parseCount(req.get_param_value("wait").empty() ? "0" : req.get_param_value("wait"),
                        kMaxWaitSeconds, &wait))
            return sendText(res, 400, "after and wait must be whole numbers (wait at most 30)");
        nlohmann::json messages = nlohmann::json::array();
        for (const PushMessage& m : board.waitForMessages(after, static_cast<int>(wait)))
            messages.push_back({{"id", m.id}, {"from", m.from}, {"body", m.body}});
        sendJson(res, {{"token", board.token()}, {"messages", std::move(messages)}});
    });
    server.Post("/messages", [&board](const Request& req, Response& res) {
        std::string error;
        const nlohmann::json posted =
            engine::parseJsonText<nlohmann::json>(req.body, kMaxPostDepth, &error)
                .value_or(nlohmann::json());
        const auto text = [&](const char* key) {
            return posted.is_object() && posted.contains(key) && posted[key].is_string()
                       ? posted[key].get<std::string>()
                       : std::string();
        };
        if (!posted.is_object() || text("body").empty())
            return sendText(res, 400, R"(the body must be {"from": TEXT, "body": TEXT})");
        sendJson(res, {{"id", board.post(text("from"), text("body"))}});
    });
}

}  // namespace

void mountRoutes(httplib::Server& server, const BackendOptions& options, MessageBoard& board) {
    mountFaults(server, options);
    mountStorage(server, options);
    mountRemoteConfig(server, options);
    mountHealthAndCountry(server, options);
    mountMessages(server, board);
}

}  // namespace hogbackend
