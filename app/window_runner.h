#pragma once
// `hog` without --headless: the game in a window, paced to the target frame rate.
#include "app/game_session.h"
#include "app/options.h"

namespace app {

// 0 when the player closed the window; 1 when no window can be opened (no display).
int runWindow(const Options& options, GameSession& session);

}  // namespace app
