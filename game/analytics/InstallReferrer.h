#pragma once
// Asks the install-referrer service how the game was installed when it starts, and reports the
// answer as the install-referrer event. Nothing records that it was sent: each run asks again.
// A copy that arrives with a reloaded start-up scene does not ask a second time in the run.
#include "engine/scene/component.h"
#include "engine/services/install_referrer.h"

namespace game {

class InstallReferrer : public engine::Component {
public:
    void start() override;

    // Reports one answer of the service: "not available" is one info line, any other error is
    // logged as one, details go to the event logger.
    static void report(const engine::InstallReferrerDetails& details);
};

}  // namespace game
