/*
 * Turns store paths into storage URLs and asks the server about the files behind them. reference()
 * builds the escaped URL that metadata() and downloadUrl() then query with HEAD requests, which
 * bring headers but no file content. Both report through `done` in the Backend slot; a failure is
 * logged and gives Faulted with -1 or an empty URL.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/services/backend.h"
#include "engine/services/backend_state.h"

namespace engine {

using namespace backend_detail;

namespace {
constexpr double kStorageTimeoutSeconds = 30;

// Store paths are plain names and folders; anything else is escaped so that it cannot change
// the request (a '?', a '#', a space). A "." or ".." segment is escaped too: sent plainly, the
// client would fold it away and could leave the storage address.
std::string escapedSegment(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool dotsOnly = segment == "." || segment == "..";
    std::string out;
    for (const char c : segment) {
        // char may be signed; without the cast a byte from 0x80 up could be negative and index
        // outside kHex below.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '~' ||
                           (c == '.' && !dotsOnly);
        if (plain) {
            out += c;
        } else {
            out += '%';
            // High digit first: a space, 0x20, becomes "%20", and each byte of a UTF-8 character
            // is escaped on its own.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// Escapes segment by segment so that the slashes between them survive: "a b/../c" becomes
// "a%20b/%2E%2E/c".
std::string escapedPath(std::string_view path) {
    std::string out;
    // The `<=` keeps a trailing slash: for "a/" a last pass at start 2 adds the '/' and an empty
    // segment. An empty path gives "".
    for (size_t start = 0; start <= path.size();) {
        // Without another slash find() returns npos; min() turns that into the end of the path,
        // and the loop stops after this segment.
        const size_t slash = std::min(path.find('/', start), path.size());
        if (start > 0) out += '/';
        out += escapedSegment(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// metadata() can also fail on a 2xx answer, for which answerProblem() has no text.
std::string failureText(const HttpResponse& answer) {
    const std::string problem = answerProblem(answer);
    return problem.empty() ? "no usable Content-Length" : problem;
}
}  // namespace

StorageReference CloudStorage::reference(const std::string& path) const {
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    // The reference keeps the path as given; only the URL loses leading slashes, so "/a/b" does
    // not yield a double slash.
    return {path, storageUrl() + "/" + escapedPath(relative)};
}

void CloudStorage::metadata(const StorageReference& ref,
                            std::function<void(TaskStatus, int64_t)> done) {
    Http::head(
        ref.url,
        [url = ref.url, done = std::move(done)](const HttpResponse& answer) {
            const auto length = answer.ok() ? answer.contentLength() : std::nullopt;
            constexpr auto kMaxSize = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
            // A length above the int64_t range would turn negative in the cast below, so it counts
            // as unknown.
            const bool known = length && *length <= kMaxSize;
            if (!known)
                Log::warning("Storage metadata of " + url + " failed: " + failureText(answer));
            const TaskStatus status = known ? TaskStatus::Succeeded : TaskStatus::Faulted;
            const int64_t size = known ? static_cast<int64_t>(*length) : -1;
            deliverInBackendSlot([done, status, size] {
                if (done) done(status, size);
            });
        },
        kStorageTimeoutSeconds);
}

void CloudStorage::downloadUrl(const StorageReference& ref,
                               std::function<void(TaskStatus, std::string)> done) {
    // The URL is the file's own; asking for it checks with the store that the file is served.
    Http::head(
        ref.url + "?url",
        [url = ref.url, done = std::move(done)](const HttpResponse& answer) {
            const bool ok = answer.ok();
            if (!ok)
                Log::warning("Storage download URL of " + url + " failed: " + failureText(answer));
            // Hands back the plain URL, without the "?url" that was added for the request.
            deliverInBackendSlot([done, ok, url] {
                if (done) done(ok ? TaskStatus::Succeeded : TaskStatus::Faulted, ok ? url : "");
            });
        },
        kStorageTimeoutSeconds);
}

}  // namespace engine
