#pragma once
// The push messages hog-backend hands out: posted by anyone on the loopback (POST /messages),
// read by the game with a long poll (GET /messages?after=ID&wait=SECONDS). Thread-safe.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace hogbackend {

struct PushMessage {
    int64_t id;
    std::string from;
    std::string body;
};

class MessageBoard {
public:
    static constexpr size_t kMaxKept = 1000;  // older messages are dropped

    explicit MessageBoard(std::string token) : token_(std::move(token)) {}
    const std::string& token() const { return token_; }
    int64_t post(std::string from, std::string body);
    // The messages after `afterId`, waiting up to `waitSeconds` for one; empty on stop().
    std::vector<PushMessage> waitForMessages(int64_t afterId, int waitSeconds);
    // Wakes every waiting poll, for the server's shutdown.
    void stop();

private:
    std::vector<PushMessage> after(int64_t afterId) const;

    const std::string token_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<PushMessage> messages_;
    int64_t lastId_ = 0;
    bool stopping_ = false;
};

}  // namespace hogbackend
