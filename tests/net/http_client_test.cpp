// The HTTP client against a real server on the loopback interface: answers and failures, the
// two poll modes, cancelling, and the façade game code calls.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/http.h"
#include "engine/net/http_client.h"
#include "tests/net/loopback_server.h"

namespace hogtest {
namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::PollMode;

constexpr size_t kTestBodyCap = 1024;
// The timeout of a request meant to be answered: it only ends a run that hangs, as a loaded
// machine may take seconds to answer on loopback.
constexpr double kAnswerTimeout = 60;

// Gives each test its own server and client. The client is declared last and so destroyed first,
// while the server it may still have requests to exists.
class HttpClientTest : public ::testing::Test {
protected:
    // Starts the request; the answer lands in the returned slot.
    std::shared_ptr<std::optional<HttpResponse>> start(const HttpRequest& request) {
        // The callback holds its own reference to the slot, so a late answer has somewhere to go
        // even after the test has dropped its pointer.
        auto answer = std::make_shared<std::optional<HttpResponse>>();
        client.request(request, [answer](const HttpResponse& r) {
            EXPECT_FALSE(answer->has_value()) << "answered twice";
            *answer = r;
        });
        return answer;
    }
    std::shared_ptr<std::optional<HttpResponse>> get(const std::string& path) {
        return start({HttpMethod::Get, server.url(path), {}, {}, kAnswerTimeout});
    }

    LoopbackServer server;
    HttpClient client{kTestBodyCap};
};

TEST_F(HttpClientTest, EveryRequestMadeBeforeAHeadlessPollIsAnsweredByIt) {
    RefusingPort refusing;
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    // The length is given because a plain C string would end at the zero after 6 characters: 6 + 1
    // + 11 = 18. The echo must bring back all of them.
    const std::string posted("posted\0with a zero", 18);
    // A failed request has status 0, an empty body and no content length, and its error text is
    // matched in part. A 404 is an answer and not a failure, so its error stays empty.
    struct Case {
        const char* what;
        HttpRequest request;
        long status;
        std::string body;
        std::optional<uint64_t> contentLength;
        std::string errorPart;  // "" when an answer must come
    };
    // The cap of 1024 is inclusive: 1025 bytes with a known length are refused, and so are 4096
    // chunked ones, whose size is not announced, while exactly 1024 pass. HEAD reports the length
    // 5 without a body. The POST must stay at index 2, which the last check of the test uses.
    const Case cases[] = {
        {"GET",
         {HttpMethod::Get, server.url("/hello"), {}, {}, kAnswerTimeout},
         200,
         "hello",
         5,
         ""},
        {"HEAD", {HttpMethod::Head, server.url("/hello"), {}, {}, kAnswerTimeout}, 200, "", 5, ""},
        {"POST echo",
         {HttpMethod::Post,
          server.url("/echo"),
          {{"Content-Type", "text/x-test"}},
          posted,
          kAnswerTimeout},
         200,
         posted,
         posted.size(),
         ""},
        {"404", {HttpMethod::Get, server.url("/missing"), {}, {}, kAnswerTimeout}, 404, "", 0, ""},
        {"refused",
         {HttpMethod::Get, refusedUrl, {}, {}, kAnswerTimeout},
         0,
         "",
         std::nullopt,
         "connect"},
        {"timeout",
         // The server answers only when it stops, so the timeout alone ends the request.
         {HttpMethod::Get, server.url("/slow/600000"), {}, {}, 0.2},
         0,
         "",
         {},
         "timed out"},
        {"body over the cap",
         {HttpMethod::Get,
          server.url("/bytes/" + std::to_string(kTestBodyCap + 1)),
          {},
          {},
          kAnswerTimeout},
         0,
         "",
         std::nullopt,
         "larger than 1024 bytes"},
        {"chunked body over the cap",
         {HttpMethod::Get, server.url("/chunked/4096"), {}, {}, kAnswerTimeout},
         0,
         "",
         std::nullopt,
         "larger than 1024 bytes"},
        {"body at the cap",
         {HttpMethod::Get, server.url("/chunked/1024"), {}, {}, kAnswerTimeout},
         200,
         std::string(kTestBodyCap, 'x'),
         std::nullopt,
         ""},
        {"not http",
         {HttpMethod::Get, "file:///etc/hostname", {}, {}, kAnswerTimeout},
         0,
         "",
         {},
         "file"},
        {"header with a line break",
         {HttpMethod::Get, server.url("/hello"), {{"X-A", "1\r\nX-B: 2"}}, {}, kAnswerTimeout},
         0,
         "",
         std::nullopt,
         "line break"},
    };
    std::vector<std::shared_ptr<std::optional<HttpResponse>>> answers;
    // All are started before the poll, so a single poll has to deal with answers, errors and a
    // timeout together.
    for (const Case& c : cases) answers.push_back(start(c.request));
    client.poll(PollMode::WaitForPending);
    EXPECT_EQ(client.pendingCount(), 0u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Reading an empty optional below would be undefined, so a missing answer ends the test
        // here.
        ASSERT_TRUE(answers[i]->has_value());
        const HttpResponse& r = **answers[i];
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.contentLength(), c.contentLength);
        // Searching for an empty string succeeds in any text, so a case without an expected error
        // needs the exact comparison.
        if (c.errorPart.empty())
            EXPECT_EQ(r.error, "");
        else
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
    // The server sends back the content type it saw; the header name is looked up in lower case.
    EXPECT_EQ((**answers[2]).headers.at("x-seen-type"), "text/x-test");
}

TEST_F(HttpClientTest, AHeadlessPollWaitsForASlowAnswerAndLeavesNewRequestsToTheNext) {
    // Stays a null pointer until the first answer's callback runs, so the check on it below shows
    // that the callback ran.
    std::shared_ptr<std::optional<HttpResponse>> second;
    auto first = std::make_shared<std::optional<HttpResponse>>();
    // Written out instead of calling start(), because this callback also makes a new request while
    // the poll is still running.
    client.request({HttpMethod::Get, server.url("/slow/200"), {}, {}, kAnswerTimeout},
                   [&](const HttpResponse& r) {
                       *first = r;
                       second = get("/hello");
                   });
    client.poll(PollMode::WaitForPending);
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((**first).body, "late");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->has_value()) << "a request made by a callback waits for the next poll";
    client.poll(PollMode::WaitForPending);
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ((**second).body, "hello");
}

TEST_F(HttpClientTest, AWindowPollNeverWaitsForAnAnswer) {
    auto answer = get("/gate");
    // Had a poll waited, it would have hit the request's timeout with the gate still shut.
    for (int i = 0; i < 5; ++i) client.poll(PollMode::NoWait);
    EXPECT_FALSE(answer->has_value());
    server.openGate();
    // The bound only ends a run that would otherwise hang; a loaded machine may take long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answer->has_value() && std::chrono::steady_clock::now() < deadline) {
        // NoWait does not block, so the loop sleeps between polls rather than spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        client.poll(PollMode::NoWait);
    }
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((**answer).body, "opened");
}

TEST_F(HttpClientTest, ACancelledRequestIsNeverAnswered) {
    std::vector<std::string> answered;
    // Makes a callback that records its name when it runs; a cancelled request must leave no name.
    const auto answer = [&](const char* name) {
        return [&answered, name](const HttpResponse&) { answered.push_back(name); };
    };
    client.cancel(client.request({HttpMethod::Get, server.url("/slow/200"), {}, {}, kAnswerTimeout},
                                 answer("cancelled before the poll")));
    // Both answers come in one poll; the first one's callback cancels the second.
    engine::HttpRequestId second = 0;
    client.request({HttpMethod::Get, server.url("/hello"), {}, {}, kAnswerTimeout},
                   [&](const HttpResponse&) {
                       answered.push_back("first");
                       client.cancel(second);
                   });
    // Set before the poll, so the first callback, which holds this variable by reference, sees the
    // real id. The test relies on the first request being answered first.
    second = client.request({HttpMethod::Get, server.url("/hello"), {}, {}, kAnswerTimeout},
                            answer("cancelled by the first"));
    client.poll(PollMode::WaitForPending);
    EXPECT_EQ(answered, std::vector<std::string>{"first"});
    EXPECT_EQ(client.pendingCount(), 0u);
}

// Uses the static functions, which take no client: their requests go to the one behind
// httpClient(), and pollHttp(true) waits for the answers as WaitForPending does. The callbacks
// write to locals, so the poll has to finish before these go out of scope.
TEST(HttpFacade, GameCodeGetsItsAnswerAtTheFramesPoll) {
    LoopbackServer server;
    std::string body;
    engine::Http::get(server.url("/hello"), [&](const HttpResponse& r) { body = r.body; });
    std::optional<uint64_t> length;
    // HEAD learns the size, 300, without fetching the body.
    engine::Http::head(server.url("/bytes/300"),
                       [&](const HttpResponse& r) { length = r.contentLength(); });
    std::string echoed;
    engine::Http::post(server.url("/echo"), "{}", "application/json",
                       [&](const HttpResponse& r) { echoed = r.headers.at("x-seen-type"); });
    engine::pollHttp(true);
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(length, 300u);
    EXPECT_EQ(echoed, "application/json");
    EXPECT_EQ(engine::httpClient().pendingCount(), 0u);
}

}  // namespace
}  // namespace hogtest
