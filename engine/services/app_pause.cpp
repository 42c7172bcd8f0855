/*
 * Holds one pause flag and a list of listeners per context. pause() and resume() both end in
 * change(), which calls the listeners when the flag flips.
 */
#include "engine/services/app_pause.h"

#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct PauseState {
    bool paused = false;
    int lastId = 0;
    std::vector<std::pair<int, AppPause::Listener>> listeners;
};
PauseState& state() {
    return Context::current().get<PauseState>();
}

void change(bool paused) {
    if (state().paused == paused) return;
    // Set before the listeners run, so paused() called from one gives the new state and a repeated
    // request from one stops at the test above.
    state().paused = paused;
    Log::info(paused ? "Application paused" : "Application resumed");
    // A listener may add or remove listeners; tell the ones present now.
    auto listeners = state().listeners;
    for (const auto& entry : listeners) entry.second(paused);
}

}  // namespace

void AppPause::pause() {
    change(true);
}

void AppPause::resume() {
    change(false);
}

bool AppPause::paused() {
    return state().paused;
}

int AppPause::addListener(Listener listener) {
    // Ids count up from 1 and are not handed out again after a removal.
    state().listeners.emplace_back(++state().lastId, std::move(listener));
    return state().lastId;
}

void AppPause::removeListener(int id) {
    std::erase_if(state().listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
