#include "engine/net/http_transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

constexpr double kMinTimeoutSeconds = 0.001;
constexpr double kMaxTimeoutSeconds = 600;
constexpr long kMaxRedirects = 5;
// More header lines than any service of ours sends; a flood of them is refused.
constexpr size_t kMaxResponseHeaders = 100;

// NaN counts as the longest wait, so a bad number can neither hang a run nor time out at once.
double boundedTimeout(double seconds) {
    if (std::isnan(seconds)) return kMaxTimeoutSeconds;
    return std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A header that would split into two lines, or has no name, could forge another header.
bool validHeader(const std::string& name, const std::string& value) {
    const auto breaksLine = [](char c) { return c == '\r' || c == '\n'; };
    return !name.empty() && name.find(':') == std::string::npos &&
           std::none_of(name.begin(), name.end(), breaksLine) &&
           std::none_of(value.begin(), value.end(), breaksLine);
}

}  // namespace

HttpTransfer::HttpTransfer(HttpRequestId id, const HttpRequest& request, HttpCallback callback,
                           size_t maxBodyBytes, HttpBodySink sink)
    : id_(id),
      callback_(std::move(callback)),
      maxBodyBytes_(maxBodyBytes),
      timeoutSeconds_(boundedTimeout(request.timeoutSeconds)),
      sink_(std::move(sink)),
      stallSeconds_(request.stallSeconds > 0 ? boundedTimeout(request.stallSeconds) : 0) {
    easy_ = curl_easy_init();
    if (!easy_) {
        fail("no transfer handle could be made");
        return;
    }
    if (!addHeaders(request)) {
        fail("a request header holds a line break, a colon in its name, or no name");
        return;
    }
    if (!configure(request)) fail(errorText_[0] ? errorText_ : "the request could not be set up");
}

HttpTransfer::~HttpTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

bool HttpTransfer::addHeaders(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (!validHeader(name, value)) return false;
        curl_slist* grown = curl_slist_append(headerList_, (name + ": " + value).c_str());
        if (!grown) return false;
        headerList_ = grown;
    }
    return true;
}

bool HttpTransfer::configure(const HttpRequest& request) {
    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy_, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText_);
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_TIMEOUT_MS, std::lround(timeoutSeconds_ * 1000));
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM, which a game must not get
    set(CURLOPT_HTTPHEADER, headerList_);
    set(CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_PRIVATE, this);
    if (stallSeconds_ > 0) {
        set(CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
        set(CURLOPT_XFERINFODATA, this);
        set(CURLOPT_NOPROGRESS, 0L);
    }
    switch (request.method) {
        case HttpMethod::Get:
            set(CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            set(CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            set(CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            break;
    }
    // A declared length over the cap fails before any of the body is read.
    if (request.method != HttpMethod::Head && !sink_)
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
    // A file streams to its sink in pieces of this size rather than curl's 16 KiB, so a
    // download takes fewer reads and writes; small answers keep the small buffer.
    if (sink_) set(CURLOPT_BUFFERSIZE, kSinkBufferBytes);
    return rc == CURLE_OK;
}

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    const size_t bytes = size * count;  // curl passes size 1
    if (t.sink_) {
        // Only a success's body is the file asked for; an error page is dropped.
        long status = 0;
        curl_easy_getinfo(t.easy_, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status >= 300) return bytes;
        if (t.sink_(std::string_view(data, bytes))) return bytes;
        t.sinkRefused_ = true;
        return 0;
    }
    if (bytes > t.maxBodyBytes_ - t.response_.body.size()) {
        t.bodyTooLarge_ = true;
        return 0;  // anything but `bytes` makes curl abort the transfer
    }
    t.response_.body.append(data, bytes);
    return bytes;
}

size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    const size_t bytes = size * count;
    if (!t.readHeaderLine(std::string_view(data, bytes))) {
        t.tooManyHeaders_ = true;
        return 0;
    }
    return bytes;
}

int HttpTransfer::onProgress(void* self, curl_off_t downloaded, curl_off_t, curl_off_t,
                             curl_off_t uploaded) {
    auto& t = *static_cast<HttpTransfer*>(self);
    const auto now = std::chrono::steady_clock::now();
    // curl calls this at least once a second while the transfer lives, bytes or not.
    if (downloaded + uploaded != t.bytesSoFar_) {
        t.bytesSoFar_ = downloaded + uploaded;
        t.lastByte_ = now;
        return 0;
    }
    t.stalled_ = std::chrono::duration<double>(now - t.lastByte_).count() >= t.stallSeconds_;
    return t.stalled_ ? 1 : 0;  // non-zero aborts the transfer
}

bool HttpTransfer::readHeaderLine(std::string_view line) {
    // A status line starts the headers of another response: after a redirect or a 100 Continue.
    if (line.starts_with("HTTP/")) {
        response_.headers.clear();
        headerLines_ = 0;
        return true;
    }
    if (++headerLines_ > kMaxResponseHeaders) return false;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // the blank line that ends the headers
    response_.headers[lowerCase(trimmed(line.substr(0, colon)))] =
        std::string(trimmed(line.substr(colon + 1)));
    return true;
}

void HttpTransfer::complete(CURLcode result) {
    if (result == CURLE_OK) {
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response_.status);
        finished_ = true;
        return;
    }
    if (stalled_)
        fail("no byte came for " + std::to_string(std::lround(stallSeconds_)) +
             " s: the transfer stalled");
    else if (sinkRefused_)
        fail("the body was refused by its receiver");
    else if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
        fail("the response body is larger than " + std::to_string(maxBodyBytes_) + " bytes");
    else if (tooManyHeaders_)
        fail("the response has more than " + std::to_string(kMaxResponseHeaders) + " headers");
    else
        fail(errorText_[0] ? errorText_ : curl_easy_strerror(result));
}

void HttpTransfer::fail(std::string error) {
    response_ = HttpResponse{};
    response_.error = std::move(error);
    finished_ = true;
}

void HttpTransfer::deliver() {
    HttpCallback callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(response_);
}

}  // namespace engine
