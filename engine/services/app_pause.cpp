/*
 * Keeps a paused flag in the current Context and tells the listeners when it changes. pause and
 * resume both go through change, which ignores a repeated call, so listeners hear real changes and
 * nothing else.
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
PauseState& pauseState() {
    return Context::current().get<PauseState>();
}

void change(bool paused) {
    if (pauseState().paused == paused) return;
    // Set before the listeners run, so paused() already gives them the new value.
    pauseState().paused = paused;
    Log::info(paused ? "Application paused" : "Application resumed");
    // A listener may add or remove listeners; tell the ones present now.
    auto listeners = pauseState().listeners;
    // A listener removed during this round is still called in it.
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
    return pauseState().paused;
}

int AppPause::addListener(Listener listener) {
    // Ids start at 1 and are not reused after a removal.
    pauseState().listeners.emplace_back(++pauseState().lastId, std::move(listener));
    return pauseState().lastId;
}

void AppPause::removeListener(int id) {
    std::erase_if(pauseState().listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
