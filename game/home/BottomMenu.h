#pragma once
// The bottom bar's game modes that are not open yet: a tap is only reported.
#include "engine/scene/component.h"

namespace game {

class BottomMenu : public engine::Component {
public:
    void reflect(engine::Fields& f) override { f.method("LoadMode", &BottomMenu::LoadMode); }
    void LoadMode(int buildIndex);
};

}  // namespace game
