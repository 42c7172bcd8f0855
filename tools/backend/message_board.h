#pragma once
// The push messages hog-backend hands out: posted by the operator (POST /messages), read by the
// game with a long poll (GET /messages?after=ID&wait=SECONDS). Thread-safe. Bounded in count and
// in bytes, and so is the number of polls held waiting: each holds a server thread, so past the
// cap a poll is answered at once with what there is.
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
    static constexpr size_t kMaxKeptBytes = size_t{1} << 20;
    static constexpr size_t kMaxWaiting = 16;

    explicit MessageBoard(std::string token) : token_(std::move(token)) {}
    const std::string& token() const { return token_; }
    int64_t post(std::string from, std::string body);
    // The messages after `afterId`, waiting up to `waitSeconds` for one; empty on stop(). With
    // kMaxWaiting polls waiting already it answers at once and sets *turnedAway.
    std::vector<PushMessage> waitForMessages(int64_t afterId, int waitSeconds, bool* turnedAway);
    // Wakes every waiting poll, for the server's shutdown.
    void stop();

private:
    std::vector<PushMessage> after(int64_t afterId) const;

    const std::string token_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<PushMessage> messages_;
    size_t keptBytes_ = 0;
    size_t waiting_ = 0;
    int64_t lastId_ = 0;
    bool stopping_ = false;
};

}  // namespace hogbackend
