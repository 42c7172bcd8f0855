#pragma once
// `hog` without --headless: the game in the window the front end opened, on the real clock,
// paced to the target frame rate, until the player closes the window.
#include "app/game_session.h"
#include "app/options.h"

namespace app {

int runWindow(const Options& options, GameSession& session);

}  // namespace app
