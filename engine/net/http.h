#pragma once
// The HTTP calls of game code: Http::get(url, callback) and its kin. Callbacks run on the main
// thread where the frame delivers results from outside, never in the middle of the loop over
// components; a transport failure or timeout arrives as a response with `error` set.
#include <string>

#include "engine/net/http_client.h"

namespace engine {

// The context's client; the façade below and pollHttp() use it.
HttpClient& httpClient();

// Whether the net module's frame slot polls as a headless run (below); false until set.
void setHttpHeadless(bool headless);
bool httpHeadless();

// Whether the device has a network: off, every new request of the context's client fails, and
// the analytics flush at quit sends nothing either. On by default.
void setNetworkOn(bool on);
bool networkOn();

// The net module's Http slot calls this once a frame. A window run (headless
// false) never waits. A headless run waits in real time until every request made before the
// call has its answer or has hit its timeout, so each answer reaches a scripted run at the same
// frame whatever the network's speed.
void pollHttp(bool headless);

class Http {
public:
    static constexpr double kDefaultTimeoutSeconds = 30;

    static HttpRequestId get(std::string url, HttpCallback done,
                             double timeoutSeconds = kDefaultTimeoutSeconds);
    // A file's size without its bytes: the answer's contentLength().
    static HttpRequestId head(std::string url, HttpCallback done,
                              double timeoutSeconds = kDefaultTimeoutSeconds);
    static HttpRequestId post(std::string url, std::string body, std::string contentType,
                              HttpCallback done, double timeoutSeconds = kDefaultTimeoutSeconds);
    static HttpRequestId send(const HttpRequest& request, HttpCallback done);
    static void cancel(HttpRequestId id);
};

}  // namespace engine
