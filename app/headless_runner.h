#pragma once
// `hog --headless`: the game at a fixed step of 1/60 s on a virtual clock, driven by a script.
#include "app/game_session.h"
#include "app/options.h"

namespace app {

// 0 when the script reached `quit` or its end; 1 on a script error (logged naming the line).
int runHeadless(const Options& options, GameSession& session);

}  // namespace app
