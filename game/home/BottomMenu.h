#pragma once
// The bottom bar's game modes that are not open yet: a tap is reported and says "coming soon" in a
// toast; once the tab's press has shrunk it, the tab grows back and the home tab is the selected
// one again, since the player stays on the level list.
#include "engine/scene/component.h"

namespace game {

class BottomMenu : public engine::Component {
public:
    static constexpr float kBackToHomeSeconds = 0.4f;  // after the tab's press
    static constexpr const char* kComingSoonText = "This mode is coming soon.";

    void reflect(engine::Fields& f) override { f.method("LoadMode", &BottomMenu::LoadMode); }
    void LoadMode(int buildIndex);

private:
    void backToHomeTab();
};

}  // namespace game
