/*
 * Keeps recent messages in a queue under one mutex and wakes sleeping readers through a condition
 * variable. Posting gives the next id and trims the oldest messages; a reader waits until the last
 * id passes its own, then copies what is newer. Once stopped, reads return empty at once.
 */
#include "message_board.h"

#include <chrono>

namespace hogbackend {

int64_t MessageBoard::post(std::string from, std::string body) {
    std::lock_guard lock(mutex_);
    keptBytes_ += from.size() + body.size();
    messages_.push_back({++lastId_, std::move(from), std::move(body)});
    while (messages_.size() > kMaxKept || keptBytes_ > kMaxKeptBytes) {
        keptBytes_ -= messages_.front().from.size() + messages_.front().body.size();
        messages_.pop_front();
    }
    posted_.notify_all();
    return lastId_;
}

// The caller holds mutex_, since this reads the queue without locking.
std::vector<PushMessage> MessageBoard::after(int64_t afterId) const {
    std::vector<PushMessage> found;
    for (const PushMessage& message : messages_)
        if (message.id > afterId) found.push_back(message);
    return found;
}

std::vector<PushMessage> MessageBoard::waitForMessages(int64_t afterId, int waitSeconds,
                                                       bool* turnedAway) {
    std::unique_lock lock(mutex_);
    *turnedAway = waitSeconds > 0 && waiting_ >= kMaxWaiting;
    if (!*turnedAway) {
        ++waiting_;
        // The condition is tested before any sleep, so messages already posted return at once.
        posted_.wait_for(lock, std::chrono::seconds(waitSeconds),
                         [&] { return stopping_ || lastId_ > afterId; });
        --waiting_;
    }
    return stopping_ ? std::vector<PushMessage>{} : after(afterId);
}

void MessageBoard::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    posted_.notify_all();
}

}  // namespace hogbackend
