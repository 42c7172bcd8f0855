#pragma once
// Under a vertical list: shows its cue (a fade and "More levels below") while part of the list's
// content lies below the viewport, so a row cut at the viewport's edge reads as "scroll on".
#include "engine/scene/component.h"

namespace engine {
class ScrollRect;
}

namespace game {

class ScrollMoreCue : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GameObject> cue;

    void start() override { show(); }
    void lateUpdate() override { show(); }
    void reflect(engine::Fields& f) override;

private:
    void show();
    bool contentBelow() const;
};

}  // namespace game
