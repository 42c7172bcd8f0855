#include "tools/levelgen/card_animation.h"

namespace levelgen {

nlohmann::json cardController() {
    using nlohmann::json;
    // Idle writes nothing, so the tray's own settling and collection tweens keep the card's
    // scale once the pop is over.
    const json idle = {{"loop", true}, {"length", 1.0}, {"tracks", json::object()}};
    const json intro = {
        {"loop", false},
        {"length", 0.5},
        {"next", "Idle"},
        {"tracks", {{"", {{"scale", json::array({{0, 1, 1}, {0.2, 1.18, 1.18}, {0.5, 1, 1}})}}}}}};
    return {{"default", "Idle"}, {"clips", {{"Idle", idle}, {kCardIntroClip, intro}}}};
}

}  // namespace levelgen
