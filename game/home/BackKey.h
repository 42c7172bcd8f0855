#pragma once
// Escape, and the system Back key (SDL's "AC Back"), close what is on top: the rating or
// feedback panel, the settings panel, the go-home question, a booster offer, the locked-level
// popup. In a level with none of them open (and the tutorial done) the key asks whether to go
// home, through `goHomeDialog` and its controls GoHomeConfirm and GoHomeCancel. A full-screen ad
// keeps the key: it has its own close button. On an object of the home scene and of every level
// HUD that stays active.
#include "engine/scene/component.h"

namespace game {

class BackKey : public engine::Component {
public:
    engine::Ref<engine::GameObject> goHomeDialog;  // level scenes only

    void update() override;
    void reflect(engine::Fields& f) override;

    // The key's press: closes the top panel, or asks about going home.
    void Back();
    void GoHomeConfirm();
    void GoHomeCancel();

private:
    bool closeTopPanel();
    bool mayAskToGoHome() const;
};

}  // namespace game
