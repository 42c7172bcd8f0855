/*
 * Keeps one HttpClient per Context and puts the static Http calls on top of it. Requests made
 * through Http or httpClient() land in that same client, and their callbacks run from pollHttp(),
 * which the net module installs as the Http frame step. The headless flag stored beside the client
 * decides whether that step waits for answers.
 */
#include "engine/net/http.h"

#include "engine/core/context.h"
#include "engine/modules.h"
#include "engine/scene/runtime.h"

namespace engine {

namespace {
struct HttpState {
    HttpClient client{HttpClient::kDefaultMaxBodyBytes};
    bool headless = false;
};
// Looked up on each call, so a change of current context switches client and flag together.
HttpState& httpState() {
    return Context::current().get<HttpState>();
}
}  // namespace

HttpClient& httpClient() {
    return httpState().client;
}

void setHttpHeadless(bool headless) {
    httpState().headless = headless;
}

bool httpHeadless() {
    return httpState().headless;
}

void setNetworkOn(bool on) {
    // Read by the client when a request is made, so transfers already started carry on.
    httpClient().setOffline(!on);
}

bool networkOn() {
    return !httpClient().offline();
}

void pollHttp(bool headless) {
    httpClient().poll(headless ? PollMode::WaitForPending : PollMode::NoWait);
}

// The flag is read at each step, not at install, so setHttpHeadless() also works afterwards.
const Module netModule{"net", nullptr, [](Runtime& rt) {
                           rt.installSystem(FrameStep::Http,
                                            [](Runtime&) { pollHttp(httpState().headless); });
                       }};

HttpRequestId Http::get(std::string url, HttpCallback done, double timeoutSeconds) {
    return send({HttpMethod::Get, std::move(url), {}, {}, timeoutSeconds}, std::move(done));
}

HttpRequestId Http::head(std::string url, HttpCallback done, double timeoutSeconds) {
    return send({HttpMethod::Head, std::move(url), {}, {}, timeoutSeconds}, std::move(done));
}

HttpRequestId Http::post(std::string url, std::string body, std::string contentType,
                         HttpCallback done, double timeoutSeconds) {
    return send({HttpMethod::Post,
                 std::move(url),
                 {{"Content-Type", std::move(contentType)}},
                 std::move(body),
                 timeoutSeconds},
                std::move(done));
}

HttpRequestId Http::send(const HttpRequest& request, HttpCallback done) {
    return httpClient().request(request, std::move(done));
}

void Http::cancel(HttpRequestId id) {
    httpClient().cancel(id);
}

}  // namespace engine
