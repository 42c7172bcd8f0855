#include "app/window_runner.h"

#include "engine/core/log.h"

namespace app {

int runWindow(const Options&, GameSession&) {
    engine::Log::error("No window front end yet: run hog --headless --script FILE");
    return 1;
}

}  // namespace app
