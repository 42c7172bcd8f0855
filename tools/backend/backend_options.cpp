/*
 * Turns the command line into a BackendOptions and reads the operator's token from its file.
 * parseOptions walks the arguments as name and value pairs, hands each pair to apply, and then
 * checks the rules that involve the finished set of options. readAdminToken is a separate step for
 * the caller, since parsing only records the file's path. Failures come back as a false or empty
 * result with a message in *error, and that string must be empty when parseOptions is called.
 */
#include "backend_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

namespace hogbackend {

// The ranges and defaults in this text are written by hand; they must change together with the
// checks in apply and the defaults in BackendOptions.
const char* const kUsage = R"(Usage: hog-backend --store DIR [options]
The reference backend of the game: the store's files, the remote configuration, the health
check, the country lookup, push messages and the analytics collector, over HTTP
(docs/backend.md).

  --store DIR           serve DIR's files under /storage/ (required)
  --port N              listen on port N (default 8080; 0 takes a free port)
  --host ADDR           listen on ADDR (default 127.0.0.1, loopback only; another address
                        needs --admin-token-file)
  --remote-config FILE  serve FILE as /remote-config.json (default: {})
  --country CODE        the country /json answers (default US)
  --fault MODE          misbehave for tests: down (every answer 503), slow (every answer
                        waits --delay seconds), 500s (every answer 500), head-lies (a HEAD under
                        /storage/ claims one byte more), truncated (a /storage/ GET stops
                        halfway), url-fault (a /storage/ request with the query "url" is a 500)
  --delay SECONDS       the wait of --fault slow (default 5)
  --health-failures N   the first N /health requests answer 503, the later ones 200 (0 to
                        1000000; default 0): a backend that comes back while the game runs
  --max-poll-wait SECONDS
                        the longest wait a push-message poll may ask for (1 to 3600;
                        default 30)
  --db FILE|URI         the analytics collector's SQLite database (default: a fresh temporary
                        file each start; never inside the store folder, which is served), or
                        a PostgreSQL database postgresql://... shared by many collectors
  --admin-token-file FILE
                        the operator's routes (the collected events and user properties,
                        posting push messages, the dashboard) need "Authorization: Bearer
                        TOKEN", TOKEN being FILE's one line; required to listen on anything
                        but loopback
  --dashboard-dir DIR   the dashboard's page and level pictures (default: dashboard/ and
                        content/thumbs/ beside this program)
  --chartjs FILE        Chart.js for the dashboard (default: Debian's libjs-chart.js)
  --help                show this text

The first line on standard output is "listening on http://HOST:PORT"; SIGINT or SIGTERM stop it.
)";

namespace {

// Both bounds apply to the token after the white space around it is dropped.
constexpr size_t kMinTokenBytes = 16;
constexpr size_t kMaxTokenBytes = 4096;

// Fault::None has no name here, so it is what remains when --fault is not given.
const std::map<std::string, Fault> kFaults = {
    {"down", Fault::Down},          {"slow", Fault::Slow},           {"500s", Fault::ServerErrors},
    {"head-lies", Fault::HeadLies}, {"truncated", Fault::Truncated}, {"url-fault", Fault::UrlFault},
};

// Accepts only a whole decimal number within min and max. "80x" stops before the end, "+80" and ""
// do not parse, and a number too big for int sets ec; in each case *out keeps its old value.
bool parseInt(const std::string& text, int min, int max, int* out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Takes 0 to 600, fractions and exponents included, such as "0.5" or "1e2".
bool parseSeconds(const std::string& text, double* out) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "nan", which compares false with both bounds, so the range test alone
    // would let it through.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 600)
        return false;
    *out = value;
    return true;
}

// Applies one option and its value; false with *error set.
bool apply(const std::string& name, const std::string& value, BackendOptions* options,
           std::string* error) {
    // Each option overwrites its field, so one given twice counts by its last value. Paths and the
    // host are stored as given, without a look at the disk or network.
    if (name == "--store") {
        options->store = value;
    } else if (name == "--host") {
        options->host = value;
    } else if (name == "--port") {
        if (!parseInt(value, 0, 65535, &options->port)) *error = "--port needs 0 to 65535";
    } else if (name == "--remote-config") {
        options->remoteConfig = value;
    } else if (name == "--country") {
        options->country = value;
    } else if (name == "--fault") {
        auto it = kFaults.find(value);
        if (it == kFaults.end())
            *error = "unknown --fault '" + value + "'";
        else
            options->fault = it->second;
    } else if (name == "--health-failures") {
        if (!parseInt(value, 0, 1000000, &options->healthFailures))
            *error = "--health-failures needs 0 to 1000000";
    } else if (name == "--max-poll-wait") {
        if (!parseInt(value, 1, 3600, &options->maxPollWaitSeconds))
            *error = "--max-poll-wait needs 1 to 3600 seconds";
    } else if (name == "--admin-token-file") {
        options->adminTokenFile = value;
    } else if (name == "--db") {
        options->database = value;
    } else if (name == "--dashboard-dir") {
        options->dashboardDir = value;
    } else if (name == "--chartjs") {
        options->chartJs = value;
    } else if (name == "--delay") {
        if (!parseSeconds(value, &options->delaySeconds)) *error = "--delay needs 0 to 600 seconds";
    } else {
        *error = "unknown option '" + name + "'";
    }
    // The branches report a fault only by setting the message, so text left over from before the
    // call would make a good option look refused.
    return error->empty();
}

}  // namespace

// Stops at the first fault. Checks that depend on more than one option wait until the loop is
// done, so the order of the options does not matter.
std::optional<BackendOptions> parseOptions(const std::vector<std::string>& args, bool* help,
                                           std::string* error) {
    BackendOptions options;
    *help = false;
    // Steps by two, so a value is never taken for an option: in "--store --help" the second word
    // is the folder's name.
    for (size_t i = 0; i < args.size(); i += 2) {
        // Tested before the check for a value, as --help has none. It ends parsing at once without
        // an error, even if --store is missing, but a fault in an earlier pair is reported first.
        if (args[i] == "--help") {
            *help = true;
            return std::nullopt;
        }
        // The last argument stands alone here; the message depends on whether it looks like an
        // option.
        if (i + 1 == args.size()) {
            *error = args[i].starts_with("--") ? args[i] + " needs a value"
                                               : "unexpected argument '" + args[i] + "'";
            return std::nullopt;
        }
        if (!apply(args[i], args[i + 1], &options, error)) return std::nullopt;
    }
    if (options.store.empty()) {
        *error = "--store DIR is required";
        return std::nullopt;
    }
    // Asks only that a token file is named; whether it holds a usable token is found out in
    // readAdminToken.
    if (options.adminTokenFile.empty() && !isLoopbackHost(options.host)) {
        *error = "--host " + options.host +
                 " is not loopback: the operator's routes need --admin-token-file there";
        return std::nullopt;
    }
    return options;
}

// Compares the text without looking up names. Other spellings, such as "LOCALHOST" or "[::1]",
// count as not loopback, and parseOptions then asks for a token file.
bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// *token is written only on success, after every check has passed.
bool readAdminToken(const std::filesystem::path& file, std::string* token, std::string* error) {
    // Messages name the file, never what it holds.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "the admin token file " + file.string() + " cannot be read";
        return false;
    }
    // One byte more than the longest token, so that a token of 4097 characters is seen as too long
    // instead of being cut to 4096 and accepted.
    std::vector<char> bytes(kMaxTokenBytes + 1);
    // A file shorter than the buffer puts the stream in a failed state, which is expected; gcount
    // still tells how many bytes arrived.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string text(bytes.data(), static_cast<size_t>(in.gcount()));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    // For a file of nothing but white space the text is already empty and this erases nothing; the
    // size check below refuses it.
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    text.erase(text.begin(), first);
    // Rejects spaces, control characters and bytes of 0x7F and above. The cast gives the same
    // answer whether char is signed or not. White space inside the text fails too, so a file with
    // two lines of text is refused.
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (text.size() < kMinTokenBytes || text.size() > kMaxTokenBytes || !printable) {
        *error = "the admin token file " + file.string() + " must hold one token of " +
                 std::to_string(kMinTokenBytes) + " to " + std::to_string(kMaxTokenBytes) +
                 " printable characters without spaces";
        return false;
    }
    *token = std::move(text);
    return true;
}

}  // namespace hogbackend
