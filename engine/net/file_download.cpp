#include "engine/net/file_download.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "engine/net/http.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// For "a.zip" this gives ".a.zip.part-". Naming, clean-up and isPartialDownloadOf() all build on
// it, so they agree on what a temporary file is.
std::string partPrefix(const fs::path& destination) {
    return "." + destination.filename().string() + ".part-";
}

fs::path newPartPath(const fs::path& destination) {
    std::random_device random;
    // Two values of eight hex digits each, and the terminating null.
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    return destination.parent_path() / (partPrefix(destination) + suffix);
}

// A running download holds a lock on its temporary file, so a file nobody locks was left by a
// run that ended mid-download.
bool lockedByARunningDownload(const fs::path& candidate) {
    // A symbolic link fails to open here, so it counts as not locked, and the clean-up then
    // removes the link itself.
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Does not wait for the lock. An flock belongs to one opening of the file, so a download in
    // this same process shows as locked too. A failure of another kind also counts as locked,
    // which keeps the file.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

void removeStaleParts(const fs::path& destination) {
    std::error_code ec;
    // A bare name such as "a.zip" has an empty parent path, which cannot be listed.
    const fs::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    // A folder that is missing or unreadable sets ec and ends the loop instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& candidate = it->path();
        const bool part = candidate.filename().string().starts_with(partPrefix(destination));
        if (part && !lockedByARunningDownload(candidate)) {
            // Kept apart from ec, which the loop tests: one file that cannot be removed must not
            // end the clean-up.
            std::error_code ignored;
            fs::remove(candidate, ignored);
        }
    }
}

// The temporary file of one download; deleted when dropped unless it became the destination.
class PartFile {
public:
    PartFile(fs::path path, int64_t expectedBytes)
        : path_(std::move(path)), expectedBytes_(expectedBytes) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            error_ = "cannot create " + path_.string();
        if (expectedBytes > kMaxDownloadBytes)
            error_ = "the file's size is above " + std::to_string(kMaxDownloadBytes) + " bytes";
        if (error_.empty()) reserve();
    }
    ~PartFile() {
        closeFile();
        if (!committed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // False stops the transfer: the body is longer than expected, or the disk refused it.
    bool write(std::string_view piece) {
        if (!error_.empty()) return false;
        bytes_ += static_cast<int64_t>(piece.size());
        // The piece is counted before it is written. With 10 bytes expected, pieces of 8 and 4
        // make 12, so the second is refused whole and the file stays at 8.
        if (bytes_ > expectedBytes_) {
            tooLong_ = true;
            return false;
        }
        while (!piece.empty()) {
            // The system may take only part of the piece; the loop goes on with the rest, and
            // repeats a call that a signal interrupted.
            const ssize_t written = ::write(fd_, piece.data(), piece.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                error_ = "cannot write " + path_.string();
                return false;
            }
            piece.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }

    FileDownloadResult finish(const HttpResponse& response, const fs::path& destination) {
        FileDownloadResult result;
        result.bytes = bytes_;
        // This object's own reasons come before the response's: after a refused piece the transfer
        // only says that its receiver refused the body.
        if (tooLong_) return wrongLength(result);
        if (!error_.empty()) return failed(result, error_);
        if (!response.error.empty()) return failed(result, response.error);
        if (!response.ok()) return failed(result, "HTTP status " + std::to_string(response.status));
        // Too long a body has already returned above, so a mismatch here means too few bytes.
        if (bytes_ != expectedBytes_) return wrongLength(result);
        // Flushed to the disk before the rename, so the name never points at missing bytes.
        if (::fsync(fd_) != 0) return failed(result, "cannot write " + path_.string());
        // Renamed while still open and locked, so no clean-up can take it in between.
        std::error_code ec;
        // The temporary file lies in the destination's folder, so the rename stays on one file
        // system and replaces an older destination in one step.
        fs::rename(path_, destination, ec);
        if (ec)
            return failed(result, "cannot rename to " + destination.string() + ": " + ec.message());
        // Set only after the rename succeeded; on any earlier return the destructor still deletes
        // the temporary file.
        committed_ = true;
        result.ok = true;
        return result;
    }

private:
    // The whole size at once: the writes then fill blocks already given to the file, and a disk
    // without room for it fails here, before anything is fetched. A file system that cannot
    // preallocate just grows the file as it is written.
    void reserve() {
        if (expectedBytes_ <= 0) return;
        int rc;
        do {
            rc = ::fallocate(fd_, 0, 0, static_cast<off_t>(expectedBytes_));
        } while (rc != 0 && errno == EINTR);
        if (rc == 0 || errno == EOPNOTSUPP) return;
        error_ = errno == ENOSPC ? "no room on the disk for " + std::to_string(expectedBytes_) +
                                       " bytes in " + path_.string()
                                 : "cannot create " + path_.string();
    }

    // Closing the descriptor also releases the lock.
    void closeFile() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    FileDownloadResult wrongLength(FileDownloadResult result) const {
        result.wrongLength = true;
        return failed(result, "expected " + std::to_string(expectedBytes_) + " bytes, got " +
                                  (tooLong_ ? "more" : std::to_string(bytes_)));
    }
    static FileDownloadResult failed(FileDownloadResult result, std::string error) {
        result.error = std::move(error);
        return result;
    }

    fs::path path_;
    int64_t expectedBytes_;
    int fd_ = -1;
    int64_t bytes_ = 0;
    bool tooLong_ = false;
    bool committed_ = false;
    std::string error_;
};

}  // namespace

// Folders are compared as written: "d/.a.part-1" belongs to "d/a" but not to "./d/a".
bool isPartialDownloadOf(const fs::path& candidate, const fs::path& destination) {
    return candidate.parent_path() == destination.parent_path() &&
           candidate.filename().string().starts_with(partPrefix(destination));
}

HttpRequestId downloadFile(std::string url, fs::path destination, int64_t expectedBytes,
                           std::function<void(const FileDownloadResult&)> done,
                           double timeoutSeconds, double stallSeconds) {
    removeStaleParts(destination);
    auto part = std::make_shared<PartFile>(newPartPath(destination), expectedBytes);
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.stallSeconds = stallSeconds;
    auto onAnswer = [part, destination = std::move(destination),
                     done = std::move(done)](const HttpResponse& response) {
        const FileDownloadResult result = part->finish(response, destination);
        if (done) done(result);
    };
    return httpClient().request(request, std::move(onAnswer),
                                [part](std::string_view piece) { return part->write(piece); });
}

}  // namespace engine
