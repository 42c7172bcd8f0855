#pragma once
// Opens outside links: web pages, the mail composer and the store's page of the game. Only
// http, https, mailto and market (the store page) links are opened; anything else is refused and
// logged. A window run hands the link to the desktop's opener program as one argument of its
// own, never through a shell; a headless run (no program) only logs it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace engine {

// The scheme is one of the four (in any case) and the rest is plain printable ASCII without
// spaces, at most kMaxLinkBytes long.
bool isOpenableLink(std::string_view link);

class LinkOpener {
public:
    static constexpr size_t kMaxLinkBytes = 2048;

    // program: the opener, looked up on PATH (a desktop's "xdg-open"); "" only logs.
    explicit LinkOpener(std::string program = "");
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // False, with a logged error, for a refused link or an opener that cannot be started.
    bool open(std::string_view link);

private:
    void reapFinished();
    std::string program_;
    std::vector<pid_t> running_;
};

// The process's opener; until a run sets one it only logs.
LinkOpener& linkOpener();
void setLinkOpener(std::unique_ptr<LinkOpener> opener);

}  // namespace engine
