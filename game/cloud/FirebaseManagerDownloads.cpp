// FirebaseManager: downloads with retries. A download streams to a temporary file that is renamed
// only when complete and of the expected size, so a kill mid-download never leaves a file that a
// later run would load.
#include "engine/core/log.h"
#include "engine/net/file_download.h"
#include "game/cloud/CachedArchive.h"
#include "game/cloud/CloudTexts.h"
#include "game/cloud/DownloadOverlays.h"
#include "game/cloud/FirebaseManager.h"

namespace FirebaseMgr {

using engine::Log;
namespace fs = std::filesystem;

namespace {

constexpr int kMaxAttempts = 6;

struct DownloadAnswer {
    std::optional<engine::FileDownloadResult> result;
};

// The callback shares ownership of the answer, so a late result is still written to live memory.
// The result stays empty until the download ends, in success or failure.
std::shared_ptr<DownloadAnswer> startDownload(const std::string& url, const fs::path& file,
                                              int64_t bytes) {
    auto answer = std::make_shared<DownloadAnswer>();
    engine::downloadFile(url, file, bytes,
                         [answer](const engine::FileDownloadResult& r) { answer->result = r; });
    return answer;
}

// Waits 2, 4, 8, 16, 32 seconds between the attempts, and 64 after the last.
float retryWait(int retryCount) {
    // The counter has already been raised when this is called: the first failure passes 1 and
    // waits 2 seconds, the sixth passes 6 and waits 64.
    return static_cast<float>(1 << retryCount);
}

}  // namespace

// The address and path are taken by value because the routine outlives its first suspension and
// must own what it reads afterwards.
engine::Routine FirebaseManager::downloadPrefab(std::string downloadURL, int n, fs::path outputPath,
                                                int64_t fileSize) {
    for (int retryCount = 0; retryCount < kMaxAttempts;) {
        // Each attempt sets its own ten-second release, so a slow download does not hold the
        // loading screen.
        enableIsDataLoaded(10);
        auto answer = startDownload(downloadURL, outputPath, fileSize);
        co_await engine::until([waited = answer.get()] { return waited->result.has_value(); });
        const engine::FileDownloadResult& r = *answer->result;
        if (r.ok) {
            // A complete file that does not load falls through to the counter below and uses up an
            // attempt like any failed download.
            if (loadCachedArchive(outputPath, prefabName(n))) {
                afterPrefabLoad(n);
                co_return;
            }
        } else if (!r.wrongLength) {
            Log::error("Failed to download prefab. Error: " + r.error);
            // Releases the loading screen at once, while the remaining attempts go on behind it. A
            // wrong length skips this and leaves the release to the timer.
            isDataLoaded = true;
        }
        ++retryCount;
        co_await engine::seconds(retryWait(retryCount));
    }
}

engine::Routine FirebaseManager::downloadLevelScene(std::string downloadURL, int level,
                                                    fs::path outputPath, int64_t fileSize) {
    // Worked out once before the first wait, so a variant table replaced during the retries does
    // not change the name under which this file is loaded.
    const std::string name = levelArchiveName(level);
    for (int retryCount = 0; retryCount < kMaxAttempts;) {
        auto answer = startDownload(downloadURL, outputPath, fileSize);
        co_await engine::until([waited = answer.get()] { return waited->result.has_value(); });
        const engine::FileDownloadResult& r = *answer->result;
        if (r.ok) {
            if (loadCachedArchive(outputPath, name)) {
                afterLevelLoad(level);
                co_return;
            }
        } else if (r.wrongLength) {
            // Wrong lengths on attempts one to five show the retrying text, and the sixth, where
            // retryCount is 5, shows the final one. Other errors show the final text straight
            // away.
            setOverlayLabel(*this, level,
                            retryCount + 1 == kMaxAttempts ? kDownloadRetry : kDownloadRetrying);
        } else {
            Log::error("Failed to download level. Error: " + r.error);
            isAlreadyDownloading = false;
            setOverlayLabel(*this, level, kDownloadRetry);
        }
        ++retryCount;
        co_await engine::seconds(retryWait(retryCount));
    }
}

}  // namespace FirebaseMgr
