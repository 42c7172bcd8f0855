#pragma once
// The popup of a magnet that caught nothing: its first child shows for three seconds. It stays
// three world units above `popupMagnet`; on the HUD's canvas it is placed over that world point.
#include "engine/scene/component.h"

namespace game {

class NoObjectFoundMagnet : public engine::Component {
public:
    static constexpr float kShownSeconds = 3;
    static constexpr float kHeightAbove = 3;  // world units

    engine::Ref<engine::GameObject> popupMagnet;

    void update() override;
    void reflect(engine::Fields& f) override;

    void ShowPopUp();
    void HidePopUp();

private:
    void setShown(bool shown);
};

}  // namespace game
