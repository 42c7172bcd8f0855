/*
 * Answers HTTP requests for store files, a remote configuration, a health check, a country and
 * push messages, and can fake faults that its options select. A request first passes the admission
 * handler, which may end it with a fault, a refused body or a missing token; what gets through
 * reaches its route's handler. Handlers hold references to the options and the message board, so
 * both must outlive the server. They run on worker threads, so state they change needs its own
 * synchronisation, as the health counter has.
 */
#include "routes.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/core/json_text.h"
#include "store_files.h"
#include "tools/backend/collector.h"

namespace hogbackend {
namespace {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

constexpr int kTurnedAwayRetrySeconds = 5;
constexpr size_t kFileChunkBytes = size_t{256} << 10;
constexpr uintmax_t kMaxRemoteConfigBytes = uintmax_t{1} << 20;
constexpr int kMaxPostDepth = 4;
// A push message's JSON: a sender and a text of a few KiB.
constexpr size_t kMaxMessageBytes = size_t{4} << 10;
// Counts the raw JSON, while kMaxMessageBytes counts the decoded texts. A message of the full 4096
// bytes still fits as long as keys, quotes and escapes add no more than another 4096.
constexpr size_t kMaxMessagePostBytes = size_t{8} << 10;
// The largest body a route takes; anything bigger is refused before it is read.
constexpr size_t kMaxOtherBodyBytes = size_t{8} << 10;

void sendText(Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain");
}

void sendJson(Response& res, const nlohmann::json& value) {
    res.set_content(value.dump(), "application/json");
}

// Takes plain decimal digits for a value from 0 to max, both included. Text left over after the
// number, as in "12s", an empty string, a leading plus or space, and an overflow all fail, and
// *out then keeps its old value.
bool parseCount(const std::string& text, int64_t max, int64_t* out) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value > max)
        return false;
    *out = value;
    return true;
}

// The faults that answer every request alike; the others are the storage route's. True when it
// has set the answer to send at once.
bool answeredByFault(const BackendOptions& options, Response& res) {
    switch (options.fault) {
        case Fault::Down:
            sendText(res, 503, "down (--fault down)");
            return true;
        case Fault::ServerErrors:
            sendText(res, 500, "server error (--fault 500s)");
            return true;
        case Fault::Slow:
            // Holds the worker thread for the whole delay, then returns false so that the request
            // goes on to the other checks and its normal answer.
            std::this_thread::sleep_for(std::chrono::duration<double>(options.delaySeconds));
            return false;
        default:
            return false;
    }
}

size_t bodyLimit(const Request& req) {
    if (req.path == "/collect") return backend::CollectLimits::kBodyBytes;
    if (req.path == "/messages") return kMaxMessagePostBytes;
    return kMaxOtherBodyBytes;
}

// Bodies are refused from their headers, before they are read: a length is required (no
// chunks, no body until the connection closes) and capped by the route.
bool refusedBody(const Request& req, Response& res) {
    const bool sendsBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    // The method matters only for a missing length: a GET without one passes as having no body,
    // while a Transfer-Encoding header is refused whatever the method.
    if (req.has_header("Transfer-Encoding") || (sendsBody && !req.has_header("Content-Length"))) {
        sendText(res, 411, "a body needs a Content-Length");
        return true;
    }
    int64_t length = 0;
    if (!req.has_header("Content-Length")) return false;
    if (!parseCount(req.get_header_value("Content-Length"), INT64_MAX, &length)) {
        sendText(res, 400, "the Content-Length is not a number");
        return true;
    }
    // parseCount() lets no negative through, so the cast keeps the value. A length equal to the
    // limit passes: for /messages 8192 goes on and 8193 gets the 413.
    if (static_cast<uint64_t>(length) > bodyLimit(req)) {
        sendText(res, 413,
                 "the body is larger than the " + std::to_string(bodyLimit(req)) + " bytes " +
                     req.path + " takes");
        return true;
    }
    return false;
}

// Reading what the players sent and posting to them is the operator's. The dashboard's page
// and pictures hold nothing of the players; its data under /dashboard/api/ does.
bool operatorRoute(const Request& req) {
    const bool read = req.method == "GET" || req.method == "HEAD";
    return (read && (req.path == "/collect/events" || req.path == "/collect/user-properties" ||
                     req.path.starts_with("/dashboard/api/"))) ||
           (req.method == "POST" && req.path == "/messages");
}

// Compares in time that depends on the token's length only, so an answer's timing tells
// nothing of how much of a guess was right.
bool sameSecret(std::string_view given, std::string_view secret) {
    // Starts at 1 when the lengths differ, which the loop can't undo because it only sets bits. A
    // given "abcd" against the secret "abc" matches in all three compared bytes and is still
    // refused.
    unsigned difference = given.size() != secret.size();
    for (size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(secret[i]) ^
                      static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    return difference == 0;
}

bool refusedAccess(const std::string& adminToken, const Request& req, Response& res) {
    // An empty token turns the check off, and the operator's routes then answer without one. Other
    // routes pass here whatever their Authorization header says.
    if (adminToken.empty() || !operatorRoute(req)) return false;
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (header.starts_with(kScheme) &&
        sameSecret(std::string_view(header).substr(kScheme.size()), adminToken))
        return false;
    res.set_header("WWW-Authenticate", "Bearer");
    sendText(res, 401, "this route needs the operator's token (Authorization: Bearer TOKEN)");
    return true;
}

void mountAdmission(httplib::Server& server, const BackendOptions& options,
                    const std::string& adminToken) {
    // The order decides which answer wins, as the first check that returns true has filled in the
    // response and the rest are skipped. Under Fault::Down even a request without a token gets the
    // 503. The token is copied into the handler, but options is held by reference.
    server.set_pre_routing_handler([&options, adminToken](const Request& req, Response& res) {
        const bool answered = answeredByFault(options, res) || refusedBody(req, res) ||
                              refusedAccess(adminToken, req, res);
        return answered ? httplib::Server::HandlerResponse::Handled
                        : httplib::Server::HandlerResponse::Unhandled;
    });
}

// An open store file and the one buffer its chunks are read into, for the life of a response.
class FileChunks {
public:
    explicit FileChunks(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)),
          buffer_(std::make_unique_for_overwrite<char[]>(kFileChunkBytes)) {}
    ~FileChunks() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileChunks(const FileChunks&) = delete;
    FileChunks& operator=(const FileChunks&) = delete;

    // Up to `bytes` (at most a chunk) from `offset` into the sink; false when nothing came.
    bool send(uint64_t offset, uint64_t bytes, httplib::DataSink& sink) {
        // A failed open is not reported by the constructor; it shows here, as a response that
        // breaks off after its headers were prepared.
        if (fd_ < 0) return false;
        ssize_t got;
        do {
            // pread takes its position from the argument, so the descriptor's own offset plays no
            // part and a retry after an interrupting signal reads the same place again.
            got = ::pread(fd_, buffer_.get(), std::min<uint64_t>(kFileChunkBytes, bytes),
                          static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        // Zero bytes means the file ended before the promised length, for instance because it
        // shrank meanwhile. Returning false ends the response, where true without progress would
        // have the server ask again for the same offset.
        return got > 0 && sink.write(buffer_.get(), static_cast<size_t>(got));
    }

private:
    int fd_;
    std::unique_ptr<char[]> buffer_;
};

// The file's bytes, read as the connection takes them; with `cutAt` below the length, the
// connection is closed there.
void streamFile(Response& res, const fs::path& file, uint64_t length, uint64_t cutAt) {
    // The provider is stored in a std::function, which must be copyable, and FileChunks is not.
    // The shared pointer gives the copies one descriptor and one buffer, and the file closes when
    // the last copy goes.
    auto chunks = std::make_shared<FileChunks>(file);
    res.set_content_provider(length, "application/octet-stream",
                             [chunks, cutAt](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= cutAt) return false;  // drops the connection
                                 return chunks->send(offset, cutAt - offset, sink);
                             });
}

void mountStorage(httplib::Server& server, const BackendOptions& options) {
    server.Get(R"(/storage/(.+))", [&options](const Request& req, Response& res) {
        // The file is looked up before the faults are considered, so an unknown name gets 404 even
        // under Fault::UrlFault.
        const auto file = resolveStoreFile(options.store, req.matches[1].str());
        if (!file) return sendText(res, 404, "not found");
        if (req.has_param("url") && options.fault == Fault::UrlFault)
            return sendText(res, 500, "download URL refused (--fault url-fault)");
        std::error_code ec;
        const uint64_t size = fs::file_size(*file, ec);
        // The file can vanish between the lookup and this call, which then counts as not found.
        if (ec) return sendText(res, 404, "not found");
        // The server sends HEAD requests to Get handlers too. The length is set by hand because no
        // content is attached, and this is also where Fault::HeadLies claims one byte too many:
        // 1001 for a file of 1000.
        if (req.method == "HEAD") {
            const uint64_t claimed = options.fault == Fault::HeadLies ? size + 1 : size;
            res.set_header("Content-Length", std::to_string(claimed));
            res.set_header("Content-Type", "application/octet-stream");
            return;
        }
        // The full size is still announced under Fault::Truncated, so the client can tell that
        // bytes are missing. A file of 1001 bytes is cut at 500.
        streamFile(res, *file, size, options.fault == Fault::Truncated ? size / 2 : size);
    });
}

void mountRemoteConfig(httplib::Server& server, const BackendOptions& options) {
    server.Get("/remote-config.json", [&options](const Request&, Response& res) {
        // Set before the early returns, so the empty object and the error carry it as well.
        res.set_header("Cache-Control", "no-cache, max-age=0");
        if (options.remoteConfig.empty()) return sendJson(res, nlohmann::json::object());
        std::error_code ec;
        const uintmax_t size = fs::file_size(options.remoteConfig, ec);
        // ec has to be looked at because size is no real length after a failure. A file of exactly
        // 1048576 bytes is still accepted.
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
        // Each pass tries to take one failure from the counter; when another thread was faster,
        // the exchange reloads left and the loop looks again. Two requests therefore never use up
        // the same failure. With a count of 2, two requests get 503 and the third gets 200. A
        // request that the admission handler answers does not reach the counter.
        while (left > 0 && !failuresLeft->compare_exchange_weak(left, left - 1)) {
        }
        if (left > 0) return sendText(res, 503, "down (--health-failures)");
        sendText(res, 200, "ok");
    });
    server.Get("/json", [&options](const Request&, Response& res) {
        sendJson(res, {{"country", options.country}});
    });
}

void mountMessages(httplib::Server& server, const BackendOptions& options, MessageBoard& board) {
    const int maxWait = options.maxPollWaitSeconds;
    server.Get("/messages", [&board, maxWait](const Request& req, Response& res) {
        int64_t after = 0;
        int64_t wait = 0;
        // A missing or empty parameter counts as 0. A wait above maxWait is refused, not
        // shortened, and because maxWait is an int the later cast of wait cannot lose anything.
        if (!parseCount(req.get_param_value("after").empty() ? "0" : req.get_param_value("after"),
                        INT64_MAX, &after) ||
            !parseCount(req.get_param_value("wait").empty() ? "0" : req.get_param_value("wait"),
                        maxWait, &wait))
            return sendText(res, 400,
                            "after and wait must be whole numbers (wait at most " +
                                std::to_string(maxWait) + ")");
        nlohmann::json messages = nlohmann::json::array();
        bool turnedAway = false;
        for (const PushMessage& m :
             board.waitForMessages(after, static_cast<int>(wait), &turnedAway))
            messages.push_back({{"id", m.id}, {"from", m.from}, {"body", m.body}});
        // A poll the board could not hold is told when to ask again, rather than ask at once.
        if (turnedAway) res.set_header("Retry-After", std::to_string(kTurnedAwayRetrySeconds));
        sendJson(res, {{"token", board.token()}, {"messages", std::move(messages)}});
    });
    server.Post("/messages", [&board](const Request& req, Response& res) {
        std::string error;
        // Text that does not parse becomes a JSON null, which fails the is_object() test below, so
        // the client gets the same 400 as for a wrong shape. The parser's own message in error is
        // not passed on.
        const nlohmann::json posted =
            engine::parseJsonText<nlohmann::json>(req.body, kMaxPostDepth, &error)
                .value_or(nlohmann::json());
        // The value of key, or "" when it is missing or not a string. contains() has to come
        // first, because operator[] on a const object requires the key to exist.
        const auto text = [&](const char* key) {
            return posted.is_object() && posted.contains(key) && posted[key].is_string()
                       ? posted[key].get<std::string>()
                       : std::string();
        };
        // An empty or missing "body" is refused, while a missing "from" passes and is posted as
        // "".
        if (!posted.is_object() || text("body").empty())
            return sendText(res, 400, R"(the body must be {"from": TEXT, "body": TEXT})");
        // Both texts count together, in decoded bytes: 96 for the sender leaves 4000 for the text.
        if (text("from").size() + text("body").size() > kMaxMessageBytes)
            return sendText(res, 413,
                            "a message is at most " + std::to_string(kMaxMessageBytes) + " bytes");
        sendJson(res, {{"id", board.post(text("from"), text("body"))}});
    });
}

}  // namespace

void mountRoutes(httplib::Server& server, const BackendOptions& options,
                 const std::string& adminToken, MessageBoard& board) {
    // The server runs this handler before it matches a path, so it covers the routes below
    // wherever this call stands.
    mountAdmission(server, options, adminToken);
    mountStorage(server, options);
    mountRemoteConfig(server, options);
    mountHealthAndCountry(server, options);
    mountMessages(server, options, board);
}

}  // namespace hogbackend
