#pragma once
// A short message at the bottom centre of the screen that says why something did not happen (a
// button that waits for the tutorial, a mode that is not open yet, a link that cannot be opened).
// It shows for kShownSeconds, a new message replacing the one on screen. Scene singleton, on an
// object that stays active; `box` is its card, shown only while a message is up.
#include <string>
#include <string_view>

#include "engine/scene/singleton.h"

namespace engine {
class Text;
}

namespace game {

class Toast : public engine::SceneSingleton<Toast> {
public:
    static constexpr float kShownSeconds = 2;

    engine::Ref<engine::GameObject> box;
    engine::Ref<engine::Text> label;

    // The scene's toast shows `message`; without one it is only logged. Every message is logged
    // ("Toast: ...").
    static void say(std::string_view message);

    void Show(const std::string& message);
    void Hide();
    // The message on screen, or "" while none shows.
    std::string shownText() const;

    void reflect(engine::Fields& f) override;
};

}  // namespace game
