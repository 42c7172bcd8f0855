#pragma once
// What the house ads put on screen: UI objects of their own in the persistent scene, above the
// game's canvases, so the script's press-button reaches them like any control (the close
// button is the object "AdCloseButton"; when closing would lose a reward it first asks "Close and
// lose the reward?", answered by "AdCloseConfirm" and "AdCloseCancel"). Made on first use and
// again after a runtime change.
#include <functional>
#include <string>

#include "engine/scene/handle.h"

namespace engine {

class GameObject;
class Text;

class HouseAdViews {
public:
    // Presses on the ad's picture and on its close button.
    struct FullScreenHandlers {
        std::function<void()> clicked;
        std::function<void()> closed;
        std::function<bool()> closeLosesReward;  // true: the close button asks first
    };

    void setBannerVisible(bool visible, std::function<void()> clicked);
    void openFullScreen(const std::string& title, FullScreenHandlers handlers);
    // The line under the title: the rewarded countdown, or "" for none.
    void setFullScreenStatus(const std::string& status);
    void closeFullScreen();

    void setDebugger(bool shown, const std::string& listing, std::function<void()> closed);

private:
    GameObject& root();
    GameObject& banner();
    GameObject& fullScreen();
    GameObject& debugger();
    void addCloseQuestion(GameObject& canvas);
    void closePressed();
    void setCloseQuestion(bool shown);

    Ref<GameObject> root_;
    Ref<GameObject> banner_;
    Ref<GameObject> fullScreen_;
    Ref<Text> fullScreenTitle_;
    Ref<Text> fullScreenStatus_;
    Ref<GameObject> debugger_;
    Ref<Text> debuggerListing_;
    std::function<void()> bannerClicked_;
    FullScreenHandlers fullScreenHandlers_;
    Ref<GameObject> closeQuestion_;
    std::function<void()> closePressed_, closeConfirmed_, closeCancelled_;
    std::function<void()> debuggerClosed_;
};

}  // namespace engine
