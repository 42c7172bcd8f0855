#pragma once
// Scene 0 until the home scene exists: one button that opens level 1.
#include "engine/scene/component.h"

namespace game {

class PlaceholderHome : public engine::Component {
public:
    void reflect(engine::Fields& f) override {
        f.method("OpenLevel1", &PlaceholderHome::OpenLevel1);
    }
    // As the home scene does when it starts: no level is being played, and activeLevels exists.
    void start() override;
    void OpenLevel1();
};

}  // namespace game
