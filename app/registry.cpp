#include "app/registry.h"

namespace app {

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each module adds its line here: engine modules first, then the game.
}

}  // namespace app
