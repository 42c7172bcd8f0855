#include "engine/net/http.h"

namespace engine {

HttpClient& httpClient() {
    static HttpClient client;
    return client;
}

void pollHttp(bool headless) {
    httpClient().poll(headless ? PollMode::WaitForPending : PollMode::NoWait);
}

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
