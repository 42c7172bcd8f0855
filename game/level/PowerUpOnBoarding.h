#pragma once
// The booster tutorials: the first use of each booster kind shows its overlay. The magnet's and
// the compass's hide after five seconds; the magnifier's stays until the next collection while
// its lens is shown (ZoomAndPan::Magnifing1Stop hides it). Once every kind has been used, the
// controller switches itself off at the level's start. Scene singleton, on the object that holds
// the three overlays.
#include "engine/scene/singleton.h"

namespace game {

class PowerUpOnBoarding : public engine::SceneSingleton<PowerUpOnBoarding> {
public:
    static constexpr float kShownSeconds = 5;  // the magnet's and the compass's overlays
    // World units over popupMagnet where the magnet's card has its lower edge: just clear of
    // the magnet's top at every zoom, so a card grown for large text grows away from it.
    static constexpr float kMagnetCardBottomAbove = 2.85f;

    engine::Ref<engine::GameObject> PowerUpOnBoard1;  // magnifier
    engine::Ref<engine::GameObject> PowerUpOnBoard2;  // compass
    engine::Ref<engine::GameObject> PowerUpOnBoard3;  // magnet, kept over popupMagnet
    engine::Ref<engine::GameObject> popupMagnet;
    bool isMagnifierOnBoardActive = false;  // set at the magnifier's overlay, never cleared here
    bool isPowerUpOnBoarding = false;       // an overlay shows: a miss shows no mark

    // The scene's controller while its object is active, else nullptr.
    static PowerUpOnBoarding* active();

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    void MagnetOnBoarding();
    void CompassOnBoarding();
    void MagnifierOnBoarding();
    void HideMagnetOnBoard();
    void HideCompassOnBoard();
    // The magnifier's overlay goes with the collection that ends its flight.
    void HideMagnifierOnBoard();
};

}  // namespace game
