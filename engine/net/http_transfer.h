#pragma once
// One request on a libcurl easy handle: its options, and the answer gathered as it arrives.
// The client adds the handle to its multi handle and removes it before the transfer goes.
#include <curl/curl.h>

#include <chrono>
#include <string>

#include "engine/net/http_types.h"

namespace engine {

class HttpTransfer {
public:
    // On a request that cannot start (a bad header, no handle), finished() is true at once and
    // the response names the reason. With a sink, the body of a 2xx answer goes there
    // uncapped, and the body of any other answer is dropped.
    HttpTransfer(HttpRequestId id, const HttpRequest& request, HttpCallback callback,
                 size_t maxBodyBytes, HttpBodySink sink = nullptr);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    HttpRequestId id() const { return id_; }
    CURL* handle() const { return easy_; }
    bool finished() const { return finished_; }
    double timeoutSeconds() const { return timeoutSeconds_; }

    // curl's verdict on the exchange; fills status and error.
    void complete(CURLcode result);
    void fail(std::string error);
    // Hands the answer to its callback; once.
    void deliver();

private:
    static constexpr long kSinkBufferBytes = 512 * 1024;

    bool configure(const HttpRequest& request);
    bool addHeaders(const HttpRequest& request);
    // False once a response has more header lines than the cap.
    bool readHeaderLine(std::string_view line);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t downloaded, curl_off_t, curl_off_t,
                          curl_off_t uploaded);

    HttpRequestId id_;
    HttpCallback callback_;
    HttpResponse response_;
    size_t maxBodyBytes_;
    double timeoutSeconds_;
    HttpBodySink sink_;
    bool sinkRefused_ = false;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    bool bodyTooLarge_ = false;
    size_t headerLines_ = 0;  // of the current response
    bool tooManyHeaders_ = false;
    bool finished_ = false;
    double stallSeconds_;  // 0: no stall limit
    curl_off_t bytesSoFar_ = -1;
    std::chrono::steady_clock::time_point lastByte_;
    bool stalled_ = false;
};

}  // namespace engine
