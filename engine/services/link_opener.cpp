/*
 * Checks a link's scheme and characters, then passes it to a separately started program. open()
 * refuses, only logs, or starts a child process, whose pid it keeps until reapFinished() collects
 * it on a later open() or at destruction. The opener in use belongs to the current context and is
 * made on first request.
 */
#include "engine/services/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/context.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

struct InstalledOpener {
    std::unique_ptr<LinkOpener> opener;
};

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // tolower() is undefined for negative values other than EOF, so bytes above 0x7F must go
    // through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool plainPrintable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Leaves out the space (0x20), control characters, DEL (0x7F) and each byte of a non-ASCII
        // character.
        return byte > 0x20 && byte < 0x7F;
    });
}

// The link as a log can show it: bytes outside printable ASCII as \xNN, long ones cut.
std::string shown(std::string_view link) {
    constexpr size_t kShownBytes = 200;
    std::string out;
    for (char c : link.substr(0, kShownBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // A newline (0x0A) gives the digits 0 and a, so it is logged as \x0a and cannot start
            // a new log line.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    if (link.size() > kShownBytes) out += "...";
    return out;
}

}  // namespace

bool isOpenableLink(std::string_view link) {
    if (link.empty() || link.size() > LinkOpener::kMaxLinkBytes || !plainPrintable(link))
        return false;
    const size_t colon = link.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lowerCase(link.substr(0, colon));
    const std::string_view rest = link.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    const bool hierarchical = scheme == "http" || scheme == "https" || scheme == "market";
    return hierarchical && rest.size() > 2 && rest.starts_with("//");
}

LinkOpener::LinkOpener(std::string program) : program_(std::move(program)) {}

LinkOpener::~LinkOpener() {
    reapFinished();
}

bool LinkOpener::open(std::string_view link) {
    if (!isOpenableLink(link)) {
        Log::error("Link refused (only http, https, mailto and market links open): " + shown(link));
        return false;
    }
    if (program_.empty()) {
        Log::info("Open link " + std::string(link));
        return true;
    }
    reapFinished();
    // argv needs writable, null-terminated text, which a string_view does not promise.
    std::string linkArgument(link);
    std::array<char*, 3> argv{program_.data(), linkArgument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(failed) and not errno. Success
    // means the child was started; its exit status is later discarded.
    const int failed = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        Log::error("Link " + std::string(link) + " could not be opened: " + program_ + ": " +
                   std::strerror(failed));
        return false;
    }
    running_.push_back(pid);
    Log::info("Open link " + std::string(link) + " with " + program_);
    return true;
}

// The opener hands the link to the desktop and exits; its status only needs collecting.
void LinkOpener::reapFinished() {
    // WNOHANG keeps this from blocking: waitpid answers 0 for a child still running, and its pid
    // stays listed. ECHILD means there is no such child left to collect, so that pid is dropped
    // too.
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

LinkOpener& linkOpener() {
    auto& opener = Context::current().get<InstalledOpener>().opener;
    if (!opener) opener = std::make_unique<LinkOpener>();
    return *opener;
}

// Destroys the previous opener, so references from linkOpener() must not be kept across this call.
// After a null, the next linkOpener() makes one that only logs.
void setLinkOpener(std::unique_ptr<LinkOpener> opener) {
    Context::current().get<InstalledOpener>().opener = std::move(opener);
}

}  // namespace engine
