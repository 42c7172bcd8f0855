#include "app/app_main.h"

#include <iostream>
#include <span>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/window_runner.h"
#include "engine/archive/check_archive_command.h"

namespace app {

namespace {
constexpr int kUsageError = 2;
}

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
    if (!options.checkArchive.empty())
        return engine::checkArchiveCommand(options.checkArchive, std::cout, std::cerr);
    GameSession session;
    if (!session.start(options)) return 1;
    return options.headless ? runHeadless(options, session) : runWindow(options, session);
}

}  // namespace app
