/*
 * Shows one message at a time on a card and hides it through a delayed call to Hide.
 */
#include "game/core/Toast.h"

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/core/Shown.h"

namespace game {

void Toast::reflect(engine::Fields& f) {
    f.field("box", box).field("label", label).method("Hide", &Toast::Hide);
}

void Toast::say(std::string_view message) {
    engine::Log::info("Toast: " + std::string(message));
    if (Toast* toast = instance.get()) toast->Show(std::string(message));
}

void Toast::Show(const std::string& message) {
    if (label) label->text = message;
    setShown(box, true);
    // Without this, a message shown 1.5 s after another would vanish after 0.5 s, when the earlier
    // Hide fires.
    cancelInvoke("Hide");
    invoke("Hide", kShownSeconds);
}

void Toast::Hide() {
    setShown(box, false);
}

std::string Toast::shownText() const {
    if (!box || !box->activeInHierarchy()) return "";
    return label ? label->text : "";
}

}  // namespace game
