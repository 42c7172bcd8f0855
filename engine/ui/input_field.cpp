/*
 * Keeps a field's text, its focus and what it shows in step. The focus is one reference per
 * context, so focusing a field takes it from the previous one, and update() reads the keyboard
 * just for its holder. Changes made by setText(), typing or backspace go through show().
 */
#include "engine/ui/input_field.h"

#include "engine/core/context.h"
#include "engine/input/input.h"
#include "engine/ui/utf8_text.h"

namespace engine {
namespace {

struct Focus {
    Ref<InputField> field;
};
Ref<InputField>& focusedField() {
    return Context::current().get<Focus>().field;
}

size_t limitOf(int characterLimit) {
    return characterLimit > 0 ? static_cast<size_t>(characterLimit) : std::string::npos;
}

}  // namespace

void InputField::setText(std::string_view text) {
    const std::string cleaned = utf8::clean(text);
    // Cut after cleaning, so the limit counts the characters that are kept.
    text_ = utf8::prefix(cleaned, limitOf(characterLimit));
    show();
}

void InputField::focus() {
    focusedField() = this;
    Input::setTextInputWanted(true);
}

bool InputField::isFocused() const {
    return focusedField().get() == this;
}

InputField* InputField::focused() {
    return focusedField().get();
}

void InputField::update() {
    if (!isFocused() || !interactable) return;
    // Backspace comes before typed text, so when both arrive in one frame it removes an old
    // character and frees its place under the limit.
    if (Input::getKeyDown("backspace") && !text_.empty()) {
        utf8::popBack(text_);
        show();
    }
    if (!Input::textTyped().empty()) append(Input::textTyped());
}

void InputField::onDisable() {
    // Without this check, disabling some other field would turn off text input for the focused
    // one.
    if (!isFocused()) return;
    focusedField().reset();
    Input::setTextInputWanted(false);
}

void InputField::append(std::string_view typed) {
    const size_t limit = limitOf(characterLimit);
    const size_t have = utf8::length(text_);
    if (have >= limit) return;
    const std::string cleaned = utf8::clean(typed);
    // With a limit of 5 and 3 characters present, "abcd" adds "ab". The return above keeps the
    // unsigned subtraction from wrapping.
    text_ += utf8::prefix(cleaned, limit == std::string::npos ? limit : limit - have);
    show();
}

void InputField::show() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->setActive(text_.empty());
}

void InputField::reflect(Fields& f) {
    f.field("interactable", interactable)
        .field("characterLimit", characterLimit)
        .field("textComponent", textComponent)
        .field("placeholder", placeholder)
        .field("text", text_);
}

}  // namespace engine
