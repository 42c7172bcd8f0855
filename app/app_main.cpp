#include "app/app_main.h"

#include <cstdlib>
#include <iostream>
#include <span>

#include "app/check_archive_command.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/modules.h"
#include "app/options.h"
#include "app/window_runner.h"
#include "engine/core/log.h"
#include "engine/render/frontend.h"

namespace app {

namespace {

constexpr int kUsageError = 2;

// An X11 or Wayland display, or a video driver chosen on purpose (SDL_VIDEODRIVER=offscreen).
// Without one SDL may still find a console driver and open a window nobody sees.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// The front end opens before the first scene, so text is measured as it will be drawn.
bool openFrontend(const Options& options) {
    if (options.headless) {
        if (!engine::Frontend::openHeadless(options.width, options.height))
            engine::Log::warning("No offscreen drawing: screenshot will fail in this run");
        return true;
    }
    if (hasDisplay() && engine::Frontend::openWindow("Hidden Finds", options.width, options.height))
        return true;
    engine::Log::error(
        "No display: the game window cannot open here (is DISPLAY set?). Run under Xvfb, or "
        "headless: hog --headless --data DIR --script FILE (see README.md)");
    return false;
}

int runGame(const Options& options) {
    GameSession session;
    if (!session.start(options)) return 1;
    return options.headless ? runHeadless(options, session) : runWindow(options, session);
}

}  // namespace

int runApp(int argc, const char* const* argv) {
    auto parsed = parseOptions(std::span(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)));
    if (!parsed.options) {
        std::cerr << "hog: " << parsed.error << "\n\n" << usageText();
        return kUsageError;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (!options.checkArchive.empty()) {
        // The command prints the refusal itself; the log's copy on stderr would repeat it.
        engine::Log::setStderr(false);
        // The check opens every scene and template, which needs every component type.
        GameContext context;
        return checkArchiveCommand(options.checkArchive, std::cout, std::cerr);
    }
    if (!openFrontend(options)) return 1;
    int code = runGame(options);
    engine::Frontend::close();
    return code;
}

}  // namespace app
