// hog-backend as a service facing clients that misbehave: connections that hold on without a
// request, long polls, bodies too large for their route, callers without the operator's token,
// malformed bodies and a collection read page by page. Each runs against the real process on
// loopback, with a bounded number of connections.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/backend_process.h"

namespace hogtest {
namespace {

// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer; clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HOG_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in a nested #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() check on the same line.
#define HOG_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(HOG_TEST_ADDRESS_SANITIZER)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kToken = "operator-token-0123456789abcdef";

class Folder {
public:
    Folder() {
        // mkdtemp overwrites the six X characters in the buffer it is given, so the template has
        // to be a writable string of its own.
        std::string name = (fs::temp_directory_path() / "hog-backend-service-XXXXXX").string();
        path_ = ::mkdtemp(name.data());
    }
    ~Folder() {
        // The error_code overload reports a failed removal through ec; a filesystem_error thrown
        // from a destructor would end the test process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A raw connection, for clients that send part of a request or nothing at all.
class Connection {
public:
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { ::close(fd_); }
    // The destructor closes the descriptor, so a copy would close it twice and could hit a number
    // already reused by another connection. The tests therefore keep their groups of connections
    // behind unique_ptr.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return connected_; }
    int descriptor() const { return fd_; }
    // True once the server has answered and closed, as seen by readAnswers().
    bool closedAfterAnswer() const { return closed_; }
    // Sets the flag and nothing else: the descriptor stays open until the destructor runs.
    // readAnswers() leaves marked connections out of its later polls.
    void markClosed() { closed_ = true; }
    // MSG_NOSIGNAL turns a write to a connection the server has closed into a false result;
    // without it SIGPIPE would kill the test process. A partial write also counts as false.
    bool send(const std::string& text) {
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }
    // What the server sent until it closed the connection, waiting at most `limit` for each
    // piece; nothing more when the limit passes first.
    std::string readUntilClosed(std::chrono::milliseconds limit, bool* closed) {
        std::string text;
        *closed = false;
        char buffer[4096];
        pollfd entry{fd_, POLLIN, 0};
        // The limit starts afresh for each piece, so a server that keeps sending can hold this
        // loop longer than one limit. A timeout or a poll error ends it with *closed still false.
        while (::poll(&entry, 1, static_cast<int>(limit.count())) > 0) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                *closed = true;  // an orderly close or a reset
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

// What each connection received from now on, read from all of them at once until `count` of
// them have been closed by the server (counting those closed before). Waits as long as it takes.
std::vector<std::string> readAnswers(std::vector<std::unique_ptr<Connection>>& connections,
                                     size_t count) {
    // Indexed like connections. A connection closed before this call keeps an empty string, and
    // text that arrived in an earlier call is not repeated. Since the wait below has no time
    // limit, count must not exceed the number of connections.
    std::vector<std::string> texts(connections.size());
    const auto closedCount = [&] {
        size_t closed = 0;
        for (const auto& c : connections) closed += c->closedAfterAnswer();
        return closed;
    };
    while (closedCount() < count) {
        std::vector<pollfd> entries;
        // Maps a position in entries back to its connection, as closed ones are left out: with
        // connection 0 closed, entries[0] belongs to connection 1.
        std::vector<size_t> which;
        for (size_t i = 0; i < connections.size(); ++i) {
            if (connections[i]->closedAfterAnswer()) continue;
            entries.push_back({connections[i]->descriptor(), POLLIN, 0});
            which.push_back(i);
        }
        // With no time limit, a result of zero or less means that poll failed; the texts gathered
        // so far are then returned, with fewer than count closed.
        if (::poll(entries.data(), entries.size(), -1) <= 0) break;
        for (size_t k = 0; k < entries.size(); ++k) {
            // poll reports POLLHUP and POLLERR without being asked. They must reach recv, which
            // then marks the connection closed; skipped, they would make poll return at once, over
            // and over.
            if (!(entries[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t got = ::recv(entries[k].fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                connections[which[k]]->markClosed();
            else
                texts[which[k]].append(buffer, static_cast<size_t>(got));
        }
    }
    return texts;
}

int portOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// The peak resident memory of a process, in bytes.
size_t peakResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The kernel writes this line in kB, such as "VmHWM:    2048 kB". Past the six characters of
    // the label, stoul skips the blanks and stops at the unit, giving 2048 * 1024 = 2,097,152
    // bytes. A result of 0 means that no such line could be read.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// Events first to first + count - 1, with the number in both id and seq, so two calls with
// overlapping ranges produce the same ids. With paramChars 0 the params array stays empty.
std::string eventsBody(int first, int count, size_t paramChars) {
    json events = json::array();
    for (int i = first; i < first + count; ++i) {
        json params = json::array();
        // As params is already an array, each pair is added as a two-element array, ["P0","vvv"],
        // and not as an object member.
        for (int p = 0; p < 25 && paramChars > 0; ++p)
            params.push_back({"P" + std::to_string(p), std::string(paramChars, 'v')});
        events.push_back({{"id", "event-" + std::to_string(i)},
                          {"seq", i},
                          {"name", "MAP_STARTED"},
                          {"params", params}});
    }
    return json{{"events", events}}.dump();
}

// Each test calls start() itself, with the options it needs. Until then backend is null, so
// client() must come after it.
class HogBackendService : public ::testing::Test {
protected:
    void start(std::vector<std::string> extra = {}) {
        fs::create_directories(folder.path() / "store");
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the server is started on the folder.
        std::ofstream(folder.path() / "store" / "file") << "stored bytes";
        std::vector<std::string> args = {"--store", (folder.path() / "store").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        backend = std::make_unique<BackendProcess>(backendBinary(), args);
    }
    // Waits as long as the server takes: a loaded machine slows answers, never changes them.
    httplib::Client client() const {
        httplib::Client c(backend->url());
        c.set_read_timeout(300);
        c.set_write_timeout(300);
        return c;
    }

    // Declared before backend so that it is destroyed after it: the store folder outlasts the
    // object that runs the server on it.
    Folder folder;
    std::unique_ptr<BackendProcess> backend;
};

TEST_F(HogBackendService, HeldConnectionsAndLongPollsLeaveWorkersForThePlayers) {
    // Polls may wait far longer than the test takes, so none ends by itself on a slow machine.
    start({"--max-poll-wait", "3600"});
    const int port = portOf(backend->url());
    // Lives to the end of the test. Letting these go earlier would close their sockets, and the
    // requests below would no longer compete with them.
    std::vector<std::unique_ptr<Connection>> held;
    // 80 that stop halfway through their headers, 80 that send nothing, 40 long polls.
    for (int i = 0; i < 160; ++i) {
        held.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(held.back()->connected());
        // The blank line that ends the headers is missing, so the server keeps waiting for the
        // rest of the request.
        if (i % 2 == 0) held.back()->send("GET /health HTTP/1.1\r\nHost: slow\r\n");
    }
    std::vector<std::unique_ptr<Connection>> polls;
    for (int i = 0; i < 40; ++i) {
        polls.push_back(std::make_unique<Connection>(port));
        // "Connection: close" makes the server close after its answer, which is what readAnswers()
        // counts. On a connection kept alive, that wait would not end.
        polls.back()->send(
            "GET /messages?after=0&wait=3600 HTTP/1.1\r\nHost: poll\r\n"
            "Connection: close\r\n\r\n");
    }

    // The board holds 16; the other 24 are answered at once, with nothing and a time to ask again.
    std::vector<std::string> answers = readAnswers(polls, 24);
    int turnedAway = 0;
    for (size_t i = 0; i < polls.size(); ++i) {
        // Still open, so this is one of the polls being held; it is checked after the message is
        // posted.
        if (!polls[i]->closedAfterAnswer()) continue;
        EXPECT_NE(answers[i].find("200 OK"), std::string::npos);
        EXPECT_NE(answers[i].find("Retry-After: 5"), std::string::npos) << answers[i];
        EXPECT_NE(answers[i].find(R"("messages":[])"), std::string::npos) << answers[i];
        ++turnedAway;
    }
    EXPECT_EQ(turnedAway, 24);

    auto c = client();
    const auto health = c.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto file = c.Get("/storage/file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "stored bytes");
    const auto collected = c.Post("/collect", eventsBody(0, 1, 0), "application/json");
    ASSERT_TRUE(collected);
    EXPECT_EQ(collected->status, 200);

    // The 16 held until now all get the message.
    ASSERT_EQ(
        c.Post("/messages", R"({"from": "team", "body": "hello"})", "application/json")->status,
        200);
    // The count includes the 24 closed earlier, so this waits for the remaining 16. Those 24 now
    // have empty texts, which the search for the message below passes over.
    answers = readAnswers(polls, 40);
    int withMessage = 0;
    for (size_t i = 0; i < polls.size(); ++i) {
        if (answers[i].find("hello") == std::string::npos) continue;
        EXPECT_NE(answers[i].find("200 OK"), std::string::npos);
        EXPECT_EQ(answers[i].find("Retry-After"), std::string::npos) << answers[i];
        ++withMessage;
    }
    EXPECT_EQ(withMessage, 16) << "polls held at once are capped";
}

TEST_F(HogBackendService, AClientThatNeverFinishesItsHeadersIsDropped) {
    start();
    Connection slow(portOf(backend->url()));
    ASSERT_TRUE(slow.send("GET /health HTTP/1.1\r\n"));
    // A header line every half second keeps each read short; only a deadline on the whole
    // request ends it. 120 lines is 60 s, far past the 5 s deadline.
    bool closed = false;
    std::string answer;
    for (int line = 0; line < 120 && !closed; ++line) {
        // The result is ignored because the server may close between two lines; the read that
        // follows notices that. The read's 500 ms limit is also the pause between lines, so a 5 s
        // deadline falls after about ten of them.
        slow.send("X-Line-" + std::to_string(line) + ": 1\r\n");
        answer += slow.readUntilClosed(std::chrono::milliseconds(500), &closed);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer, "") << "dropped, not answered";
}

TEST_F(HogBackendService, BodiesAreCappedPerRouteAndTheBoardInBytes) {
    start();
    auto c = client();
    // The first body is one byte over 2 MiB. Messages of 4,000 characters are accepted further
    // down, so the message limit these cases pin lies between 4,000 and 5,000. The small batch at
    // the end shows that /collect still accepts a valid body after the refusals.
    const struct {
        const char* path;
        std::string body;
        int status;
    } cases[] = {
        {"/collect", std::string((size_t{2} << 20) + 1, ' '), 413},
        {"/messages", json{{"from", "team"}, {"body", std::string(5000, 'b')}}.dump(), 413},
        {"/messages", json{{"from", "team"}, {"body", std::string(9000, 'b')}}.dump(), 413},
        {"/elsewhere", std::string(9000, 'x'), 413},
        {"/collect", eventsBody(0, 1, 0), 200},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.path) + " " + std::to_string(k.body.size()));
        const auto answer = c.Post(k.path, k.body, "application/json");
        // The result is empty when no response came back, so this has to stop the test before the
        // status is read through it.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, k.status);
    }

    // 400 messages of 4,000 bytes are 1.6 MB: the board keeps the newest 1 MiB.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(c.Post("/messages", json{{"from", "t"}, {"body", std::string(4000, 'm')}}.dump(),
                         "application/json")
                      ->status,
                  200);
    const auto board = c.Get("/messages?after=0");
    ASSERT_TRUE(board);
    const json messages = json::parse(board->body)["messages"];
    // The JSON around each text adds to the 1 MiB the board keeps, so the response is allowed
    // twice that.
    EXPECT_LE(board->body.size(), size_t{1} << 21);
    // 1 MiB holds at most 262 texts of 4,000 bytes (1,048,576 / 4,000), well short of the 400
    // posted.
    EXPECT_LT(messages.size(), 300u);
    // Ids keep counting when old messages are dropped, and the two messages refused above used
    // none, so the newest of the 400 has id 400.
    EXPECT_EQ(messages.back()["id"], 400);
}

TEST_F(HogBackendService, AHundredLargestBatchesAtOnceStayWithinMemory) {
    // Comes before start(), so a skipped run launches no server.
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow and quarantine are most of the resident memory";
    start();
    // Just under the 2 MiB cap: 800 events of 25 parameters of 90 characters.
    const std::string body = eventsBody(0, 800, 90);
    ASSERT_LT(body.size(), size_t{2} << 20);
    ASSERT_GT(body.size(), (size_t{2} << 20) * 9 / 10);
    std::vector<std::thread> senders;
    // Counted here and checked after the joins, because an ASSERT inside a sender's lambda would
    // leave that lambda and not the test. A request without a response adds 0.
    std::atomic<int> answered{0};
    for (int i = 0; i < 100; ++i)
        senders.emplace_back([&] {
            auto c = client();
            const auto answer = c.Post("/collect", body, "application/json");
            answered += answer && answer->status == 200;
        });
    // The senders hold references to body and answered, so they must all finish before the test
    // returns.
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(answered, 100);
    // The peak is a high-water mark, so reading it after the load still covers it, but the server
    // must still be running for /proc to have it. The hundred bodies come to about 206 MB
    // together; a second full copy of each held at the same moment would pass the limit.
    EXPECT_LT(peakResidentBytes(backend->pid()), size_t{300} << 20);
}

TEST_F(HogBackendService, OperatorRoutesNeedTheTokenAndPlayersRoutesDoNot) {
    const fs::path tokenFile = folder.path() / "token";
    // The file ends in a newline that the header sent below lacks, so the 200 answers also show
    // that the newline is not taken as part of the token.
    std::ofstream(tokenFile) << kToken << "\n";
    start({"--admin-token-file", tokenFile.string()});
    auto c = client();
    const std::string bearer = std::string("Bearer ") + kToken;
    const std::string message = R"({"from": "team", "body": "hi"})";
    // The refused credentials cover a missing header, a different token, the right token with one
    // character added, and the right token under another scheme. /messages appears on both sides:
    // posting needs the token, reading does not.
    const struct {
        const char* method;
        const char* path;
        std::string authorization;
        int status;
    } cases[] = {
        {"GET", "/collect/events", "", 401},
        {"GET", "/collect/events", "Bearer wrong", 401},
        {"GET", "/collect/events", std::string("Bearer ") + kToken + "x", 401},
        {"GET", "/collect/events", std::string("Basic ") + kToken, 401},
        {"GET", "/collect/events", bearer, 200},
        {"GET", "/collect/user-properties", "", 401},
        {"GET", "/collect/user-properties", bearer, 200},
        {"POST", "/messages", "", 401},
        {"POST", "/messages", bearer, 200},
        {"GET", "/dashboard/api/players", "", 401},
        {"GET", "/dashboard/api/events", "Bearer wrong", 401},
        {"GET", "/dashboard/api/players", bearer, 200},
        {"GET", "/messages?after=0", "", 200},
        {"POST", "/collect", "", 200},
        {"GET", "/health", "", 200},
        {"GET", "/storage/file", "", 200},
        {"GET", "/remote-config.json", "", 200},
        {"GET", "/json", "", 200},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.method) + " " + k.path + " " + k.authorization);
        httplib::Headers headers;
        // An empty string stands for sending no Authorization header at all, not one with an empty
        // value.
        if (!k.authorization.empty()) headers.emplace("Authorization", k.authorization);
        // Each POST carries a body its route accepts, so a refusal comes from the authorization
        // and not from the content.
        const std::string body = std::string(k.path) == "/collect" ? eventsBody(0, 1, 0) : message;
        const auto answer = std::string(k.method) == "GET"
                                ? c.Get(k.path, headers)
                                : c.Post(k.path, headers, body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, k.status);
    }
}

TEST_F(HogBackendService, AMalformedBatchIsA400WithItsReason) {
    start();
    auto c = client();
    // In turn: bytes that are not UTF-8, JSON cut off midway, and well-formed JSON with an event
    // name the server refuses. The bodies are written by hand because json::dump() throws on
    // invalid UTF-8.
    for (const std::string& body :
         {std::string("{\"events\":[{\"id\":\"\xff\xfe\"}]}"), std::string("{\"events\":"),
          std::string(R"({"events":[{"id":"a","seq":1,"name":"9x","params":[]}]})")}) {
        SCOPED_TRACE(body);
        const auto answer = c.Post("/collect", body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
        // With exceptions off, an unparsable answer becomes a discarded value, which is not an
        // object. The next check then fails cleanly before value(), which throws on anything but
        // an object.
        const json reason = json::parse(answer->body, nullptr, false);
        ASSERT_TRUE(reason.is_object());
        EXPECT_FALSE(reason.value("error", "").empty());
    }
}

TEST_F(HogBackendService, CollectedEventsComePageByPageInArrivalOrder) {
    start();
    auto c = client();
    ASSERT_EQ(c.Post("/collect", eventsBody(0, 25, 0), "application/json")->status, 200);
    // Repeats event-20 to event-24 and adds event-25 to event-29: 35 events are sent, and the 30
    // distinct ones are expected back, each in the place where it first arrived.
    ASSERT_EQ(c.Post("/collect", eventsBody(20, 10, 0), "application/json")->status, 200);
    std::vector<std::string> ids;
    std::string path = "/collect/events?limit=10";
    // Thirty events need three full pages. The bound of ten stops the loop if the server never
    // stops handing out cursors.
    for (int page = 0; page < 10 && !path.empty(); ++page) {
        const auto answer = c.Get(path);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        const json events = json::parse(answer->body);
        ASSERT_TRUE(events.is_array());
        EXPECT_LE(events.size(), 10u);
        for (const json& event : events) ids.push_back(event["id"]);
        // The cursor is passed back exactly as received, and its absence marks the last page.
        path = answer->has_header("Next-Cursor")
                   ? "/collect/events?limit=10&after=" + answer->get_header_value("Next-Cursor")
                   : "";
    }
    ASSERT_EQ(ids.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ids[i], "event-" + std::to_string(i));
    EXPECT_EQ(json::parse(c.Get("/collect/events")->body).size(), 30u) << "one default page";
    // Limits and cursors out of range or not numeric must be refused, not clamped or ignored.
    for (const char* bad : {"/collect/events?limit=0", "/collect/events?limit=10001",
                            "/collect/events?after=x", "/collect/events?after=-1"})
        EXPECT_EQ(c.Get(bad)->status, 400) << bad;
}

}  // namespace
}  // namespace hogtest
