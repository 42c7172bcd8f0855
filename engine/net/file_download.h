#pragma once
// A file fetched over HTTP straight to disk. The body is streamed to a temporary file beside the
// destination, named ".<name>.part-<random>" so that nothing looking for the destination's name
// (a cache of archives, say) ever takes it for the file; it is renamed over the destination only
// once complete and exactly the expected length, and deleted otherwise. A process killed in the
// middle thus leaves no file under the destination's name, and the temporary files such a run
// leaves behind are deleted by the next download of the same destination.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/net/http_types.h"

namespace engine {

struct FileDownloadResult {
    bool ok = false;
    std::string error;         // "" when ok
    int64_t bytes = 0;         // received in a 2xx body; at most expectedBytes + one network chunk
    bool wrongLength = false;  // the body was complete but not expectedBytes long
};

// A size claimed above this is refused before a byte is written, so a faulty or hostile server
// cannot fill the disk. Archives are a few megabytes.
inline constexpr int64_t kMaxDownloadBytes = int64_t{1} << 30;  // 1 GiB

// An attempt through which no byte came for this long ends, rather than hold out for its whole
// timeout (a server that stopped sending).
inline constexpr double kDownloadStallSeconds = 30;

// Runs through the context's HTTP client: `done` runs on the main thread when the frame delivers
// HTTP answers, exactly once unless Http::cancel(id) comes first (the temporary file then goes).
HttpRequestId downloadFile(std::string url, std::filesystem::path destination,
                           int64_t expectedBytes,
                           std::function<void(const FileDownloadResult&)> done,
                           double timeoutSeconds = 120,
                           double stallSeconds = kDownloadStallSeconds);

// Whether `candidate` is named as a temporary file of a download to `destination`.
bool isPartialDownloadOf(const std::filesystem::path& candidate,
                         const std::filesystem::path& destination);

}  // namespace engine
