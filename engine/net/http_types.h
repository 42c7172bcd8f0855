#pragma once
// What an HTTP request asks and what its answer holds. Everything in a response came from the
// network and is untrusted: sizes are capped by the client, numbers are parsed with checks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Head, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // http:// or https:// only; redirects are followed (at most 5)
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::string body;                                          // sent with Post only
    // The whole exchange, connecting included, in seconds; kept within 1 ms and 10 minutes, so
    // no request waits forever.
    double timeoutSeconds = 30;
    // No byte either way for this long ends the exchange (a stalled server); 0: only the
    // timeout. Kept within the same bounds.
    double stallSeconds = 0;
};

struct HttpResponse {
    long status = 0;  // the HTTP status; 0 when no answer came
    // Header names in lower case; a repeated header keeps its last value.
    std::map<std::string, std::string> headers;
    std::string body;  // empty for Head
    // Why no answer came (refused, unreachable, timed out, body too large); "" when one came,
    // whatever its status.
    std::string error;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // The Content-Length header when it is a plain decimal number.
    std::optional<uint64_t> contentLength() const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
// Takes a response body piece by piece as it arrives, so a large file never sits in memory;
// returning false aborts the transfer. Called on the polling thread.
using HttpBodySink = std::function<bool(std::string_view)>;
using HttpRequestId = uint64_t;  // 0 is never a request

}  // namespace engine
