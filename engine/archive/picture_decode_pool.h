#pragma once
// Decodes PNG pictures on worker threads while the caller is still reading the next ones, so
// an archive's load costs little more than its largest decode. Workers start as jobs arrive,
// up to the thread count; after the first failure the remaining jobs are dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/bitmap.h"

namespace engine {

struct DecodedPictures {
    std::unordered_map<std::string, std::shared_ptr<const Bitmap>> pictures;
    std::string error;  // empty when every picture decoded
};

class PictureDecodePool {
public:
    // 0 threads: one per hardware thread.
    explicit PictureDecodePool(unsigned threads = 0);
    ~PictureDecodePool();
    PictureDecodePool(const PictureDecodePool&) = delete;
    PictureDecodePool& operator=(const PictureDecodePool&) = delete;

    unsigned threadCount() const { return threadLimit_; }
    void submit(std::string name, std::vector<uint8_t> png);
    // No more jobs: each worker leaves as soon as the queue is empty. A caller with other work
    // before finish() calls this after its last submit, so that idle workers do not sleep until
    // finish() and then all wake at once to leave, beside the decodes still running.
    void close();
    // Waits for every submitted picture; the pool takes no more jobs afterwards.
    DecodedPictures finish();

private:
    struct Job {
        std::string name;
        std::vector<uint8_t> png;
    };
    void startWorker();
    void work();
    void joinAll();

    unsigned threadLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool closed_ = false;
    DecodedPictures done_;
    std::vector<std::thread> workers_;
};

}  // namespace engine
