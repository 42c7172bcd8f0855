#pragma once
// A one-line text field. A press released on it gives it the focus; the focused field takes the
// text typed each frame (Input::textTyped()) and the backspace key, which removes the last
// character. Text is UTF-8 and the limit counts characters (code points), never bytes; typed
// text that is malformed or holds control characters is cleaned first. One field has the focus
// at a time, and loses it when disabled.
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Component, public PointerTarget {
public:
    bool interactable = true;
    int characterLimit = 0;       // characters; 0 takes any length
    Ref<Text> textComponent;      // shows the text
    Ref<GameObject> placeholder;  // shown while the text is empty

    const std::string& text() const { return text_; }
    // Cleans and cuts the text to the limit, then shows it.
    void setText(std::string_view text);
    void focus();
    bool isFocused() const;
    static InputField* focused();

    bool interactableNow() const override { return interactable && isActiveAndEnabled(); }
    void pointerUp(Vec2, bool overSelf) override {
        if (overSelf) focus();
    }

    void awake() override { show(); }
    void update() override;
    void onDisable() override;
    void reflect(Fields& f) override;

private:
    void append(std::string_view typed);
    void show();
    std::string text_;
};

}  // namespace engine
