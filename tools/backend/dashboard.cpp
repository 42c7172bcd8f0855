/*
 * Serves the dashboard's page, assets and thumbnails from disk and its JSON from the event store.
 * mount registers the routes, and each handler asks allowed before doing anything else. An API
 * route then checks the request's parameters, runs its view inside the store's read, and sends the
 * resulting JSON or an error object. The route lambdas share ownership of the Dashboard, so it
 * must already belong to a shared_ptr when mount runs.
 */
#include "tools/backend/dashboard.h"

#include <charconv>
#include <fstream>
#include <memory>

#include "tools/backend/dashboard_api.h"
#include "tools/backend/dashboard_facts.h"

namespace backend {
namespace {

using httplib::Request;
using httplib::Response;

// Days are counted with both ends included. The limits on days and events are also spelled out in
// the error texts of dayRange and eventLimit, so change them together.
constexpr std::int64_t kDefaultDays = 14;
constexpr std::int64_t kMaxDays = 366;
constexpr std::int64_t kDefaultEvents = 50;
constexpr std::int64_t kMaxEvents = 500;
// 8 MiB. sendFile holds a whole file in memory, so this bounds what one response can take.
constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t{8} << 20;
constexpr const char* kJson = "application/json";

void sendError(Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", message}}.dump(), kJson);
}

void sendFile(Response& res, const std::filesystem::path& file, const char* type) {
    std::error_code ec;
    // With an error_code a missing file sets ec instead of throwing, and the request ends as a
    // 404.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxAssetBytes) return sendError(res, 404, "not found");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken leaves the read short, which sets the stream's
    // fail bit and gives a 404 instead of a body padded with zeros.
    if (!in) return sendError(res, 404, "not found");
    res.set_header("Cache-Control", "no-cache");
    res.set_content(std::move(bytes), type);
}

// Matches on the suffix alone, so callers may pass a bare extension such as ".html".
const char* contentType(const std::string& name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".png")) return "image/png";
    return "application/octet-stream";
}

// from=YYYY-MM-DD&to=YYYY-MM-DD, inclusive; by default the last 14 days to today.
std::optional<DayRange> dayRange(const Request& req, std::string* error) {
    const std::int64_t today = nowMs() / kDayMs;
    // Both ends count, hence the + 1: if today is day 20000, the range is 19987 to 20000, which is
    // 14 days.
    DayRange range{today - kDefaultDays + 1, today};
    if (req.has_param("to")) {
        const auto last = parseDay(req.get_param_value("to"));
        if (!last) return *error = "to must be a date YYYY-MM-DD", std::nullopt;
        // Moves the whole default window to end on this day. It has to come before "from" is read,
        // because it overwrites range.first too.
        range = {*last - kDefaultDays + 1, *last};
    }
    if (req.has_param("from")) {
        const auto first = parseDay(req.get_param_value("from"));
        if (!first) return *error = "from must be a date YYYY-MM-DD", std::nullopt;
        range.first = *first;
    }
    // A difference of 365 is 366 days and passes; 366 is refused. A "from" after today without a
    // "to" also fails here, as the range would run backward.
    if (range.first > range.last || range.last - range.first >= kMaxDays)
        return *error = "the range must run forward over at most 366 days", std::nullopt;
    return range;
}

// The thumbnail's number for a level "4" or "4.2" (a variant has a layout of its own, which no
// thumbnail shows); 0 for none.
int thumbnailNumber(const std::string& level) {
    // from_chars stops at the first character that is no digit, so "4.2" leaves end short of the
    // text and gives 0. The upper bound of 9999 agrees with the four digits the thumbnail route
    // accepts.
    int number = 0;
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), number);
    if (ec != std::errc{} || end != level.data() + level.size() || number < 1 || number > 9999)
        return 0;
    return number;
}

// The whole text must be a number: "50x" leaves characters over and a value too big for 64 bits
// sets ec, and both are refused. Only an absent parameter gets the default.
std::optional<std::int64_t> eventLimit(const Request& req, std::string* error) {
    if (!req.has_param("limit")) return kDefaultEvents;
    const std::string text = req.get_param_value("limit");
    std::int64_t limit = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (ec != std::errc{} || end != text.data() + text.size() || limit < 1 || limit > kMaxEvents)
        return *error = "limit must be 1 to 500", std::nullopt;
    return limit;
}

// The level stays text because variants such as "4.2" are levels too. An absent parameter reads as
// empty and gets the same error.
std::optional<std::string> levelOf(const Request& req, std::string* error) {
    const std::string level = req.get_param_value("level");
    if (level.empty() || level.size() > 16) return *error = "level must be given", std::nullopt;
    return level;
}

class Dashboard : public std::enable_shared_from_this<Dashboard> {
public:
    Dashboard(EventStore& store, DashboardOptions options)
        : store_(store), options_(std::move(options)) {}

    // shared_from_this throws if no shared_ptr owns the object yet, which is why this work is not
    // in the constructor.
    void mount(httplib::Server& server) {
        auto self = shared_from_this();
        const auto page = [self](const Request& req, Response& res) {
            if (self->allowed(req, res))
                sendFile(res, self->options_.pageDir / "index.html", contentType(".html"));
        };
        server.Get("/dashboard", page);
        server.Get("/dashboard/", page);
        // The pattern lets through no slash and no dot but the extension's, so a name refers to a
        // file directly in pageDir. chart.js is the exception, taken from a path of its own.
        server.Get(R"(/dashboard/assets/([a-z0-9_-]+\.(js|css)))", [self](const Request& req,
                                                                          Response& res) {
            if (!self->allowed(req, res)) return;
            const std::string name = req.matches[1].str();
            sendFile(res,
                     name == "chart.js" ? self->options_.chartJs : self->options_.pageDir / name,
                     contentType(name));
        });
        server.Get(R"(/dashboard/thumbs/level([1-9][0-9]{0,3})\.png)", [self](const Request& req,
                                                                              Response& res) {
            if (!self->allowed(req, res)) return;
            sendFile(res, self->options_.thumbnailsDir / ("level" + req.matches[1].str() + ".png"),
                     contentType(".png"));
        });
        // Uses no parameters, yet requestProblem still checks them, so a malformed date gets a 400
        // here as well.
        api(server, "overview", [](SqlSession& db, const Request&, std::string* error) {
            return dashboardOverview(db, error);
        });
        ranged(server, "players", playersView);
        ranged(server, "funnel", funnelView);
        ranged(server, "boosters", boostersView);
        ranged(server, "ads", adsView);
        api(server, "difficulty", [self](SqlSession& db, const Request& req, std::string* error) {
            return self->difficulty(db, req, error);
        });
        api(server, "events", [](SqlSession& db, const Request& req, std::string* error) {
            // requestProblem has already parsed the same limit, so the optional holds a value
            // here.
            return latestEvents(db, *eventLimit(req, error), error);
        });
    }

private:
    using Handler = std::function<DashboardAnswer(SqlSession&, const Request&, std::string*)>;

    // On false the handlers return without touching res, so whatever a refused client receives is
    // what options_.allowed wrote there.
    bool allowed(const Request& req, Response& res) const {
        return !options_.allowed || options_.allowed(req, res);
    }

    // The request's own mistakes are a 400, found before the store is asked; the store's a 500.
    static std::string requestProblem(const Request& req) {
        // Dates and limit are checked on all API routes, used or not, while the level is checked
        // only where the path ends in "/difficulty". Renaming that route means changing this test,
        // since difficulty dereferences levelOf without looking. An empty result means no problem.
        std::string error;
        if (!dayRange(req, &error)) return error;
        if (!eventLimit(req, &error)) return error;
        if (req.path.ends_with("/difficulty") && !levelOf(req, &error)) return error;
        return "";
    }

    // Wraps a handler with the steps the API routes share: permission, parameter check, store
    // read, then JSON.
    void api(httplib::Server& server, const std::string& name, Handler handler) {
        auto self = shared_from_this();
        server.Get("/dashboard/api/" + name, [self, handler](const Request& req, Response& res) {
            if (!self->allowed(req, res)) return;
            if (const std::string problem = requestProblem(req); !problem.empty())
                return sendError(res, 400, problem);
            std::string error;
            DashboardAnswer answer;
            const bool read = self->store_.read(
                [&](SqlSession& db, std::string* failure) {
                    answer = handler(db, req, failure);
                    // An empty answer is reported to the store as a failed read, so answer is
                    // dereferenced below only when it holds a value.
                    return answer.has_value();
                },
                &error);
            if (!read) return sendError(res, 500, error);
            res.set_header("Cache-Control", "no-cache");
            // Stored text may hold bytes that are not valid UTF-8. The replace handler writes
            // U+FFFD for them, where the default would throw.
            res.set_content(answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            kJson);
        });
    }

    // Adapts a view that needs only a day range to the Handler signature.
    void ranged(httplib::Server& server, const std::string& name,
                DashboardAnswer (*view)(SqlSession&, const DayRange&, std::string*)) {
        api(server, name, [view](SqlSession& db, const Request& req, std::string* error) {
            return view(db, *dayRange(req, error), error);
        });
    }

    DashboardAnswer difficulty(SqlSession& db, const Request& req, std::string* error) const {
        const std::string level = *levelOf(req, error);
        const int number = thumbnailNumber(level);
        const std::string stem = "level" + std::to_string(number);
        // Without a number the path stays empty, which placeObjects takes as no objects file. The
        // stem "level0" is then never used.
        const std::filesystem::path objects =
            number ? options_.thumbnailsDir / (stem + ".objects.json") : std::filesystem::path();
        auto answer = difficultyView(db, level, *dayRange(req, error), objects, error);
        if (!answer) return answer;
        // The error_code overload makes a failed lookup count as no picture instead of throwing,
        // and the thumbnail is then null.
        std::error_code ec;
        const bool pictured =
            number && std::filesystem::exists(options_.thumbnailsDir / (stem + ".png"), ec);
        (*answer)["thumbnail"] =
            pictured ? nlohmann::json("/dashboard/thumbs/" + stem + ".png") : nlohmann::json();
        return answer;
    }

    EventStore& store_;
    DashboardOptions options_;
};

}  // namespace

void mountDashboard(httplib::Server& server, EventStore& store, DashboardOptions options) {
    // The routes hold the dashboard for as long as the server keeps them.
    std::make_shared<Dashboard>(store, std::move(options))->mount(server);
}

}  // namespace backend
