/*
 * Feeds PNG bytes through a queue to worker threads and gathers the bitmaps, or the first error,
 * in done_. The mutex guards jobs_, closed_ and done_; workers_ and threadLimit_ are touched
 * without it, so submit() and finish() belong to one thread. Workers leave once the pool is closed
 * and the queue is empty, which is why joinAll() closes before it joins.
 */
#include "engine/archive/picture_decode_pool.h"

#include <algorithm>
#include <system_error>

namespace engine {

PictureDecodePool::PictureDecodePool(unsigned threads)
    : threadLimit_(threads ? threads : std::max(1u, std::thread::hardware_concurrency())) {}

PictureDecodePool::~PictureDecodePool() {
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();  // an abandoned load needs no more pictures
    }
    joinAll();
}

void PictureDecodePool::submit(std::string name, std::vector<uint8_t> png) {
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !done_.error.empty()) return;
        jobs_.push_back({std::move(name), std::move(png)});
    }
    if (workers_.size() < threadLimit_) startWorker();
    wake_.notify_one();
}

void PictureDecodePool::startWorker() {
    try {
        workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Out of threads: the workers already running, or finish() itself, take the jobs.
        threadLimit_ = static_cast<unsigned>(workers_.size());
    }
}

void PictureDecodePool::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
}

DecodedPictures PictureDecodePool::finish() {
    // No worker exists when nothing was submitted or no thread could start; the caller then drains
    // the queue itself, closing first so that work() returns instead of waiting.
    if (workers_.empty()) {
        close();
        work();
    }
    joinAll();
    return std::move(done_);
}

void PictureDecodePool::joinAll() {
    close();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
}

void PictureDecodePool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        if (!done_.error.empty()) continue;
        // Decoding runs unlocked, so workers decode side by side and submit() is not held up.
        lock.unlock();
        std::string reason;
        auto image = decodePng(job.png, &reason);
        lock.lock();
        if (!image) {
            // Another worker may have failed during this decode; its error stays.
            if (done_.error.empty())
                done_.error = "picture '" + job.name + "' does not decode: " + reason;
            jobs_.clear();
            continue;
        }
        done_.pictures.emplace(std::move(job.name),
                               std::make_shared<const Bitmap>(std::move(*image)));
    }
}

}  // namespace engine
