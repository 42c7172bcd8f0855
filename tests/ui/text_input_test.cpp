// UTF-8 text counted in characters, and the text field that takes typed text.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8_text.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Input;
namespace utf8 = engine::utf8;

struct CleanCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(Utf8Text, CleanKeepsWellFormedCharactersAndDropsTheRest) {
    // C0 AF and E0 80 AF both spell U+002F in more bytes than it needs, ED A0 80 would be U+D800,
    // and F4 90 80 80 would be U+110000. The literals are split before b because a hex escape
    // takes in every hex digit that follows it. The NUL is appended as a char, since a string
    // built from a plain literal stops at the first NUL.
    const CleanCase cases[] = {
        {"plain", "Nice game", "Nice game"},
        {"two, three and four bytes", "d\u00e9j\u00e0 \u2605 \U0001F600",
         "d\u00e9j\u00e0 \u2605 \U0001F600"},
        {"stray continuation byte", "a\x80z", "az"},
        {"cut sequence at the end", "ab\xE2\x98", "ab"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "ab"},
        {"overlong three bytes",
         "a\xE0\x80\xAF"
         "b",
         "ab"},
        {"surrogate",
         "a\xED\xA0\x80"
         "b",
         "ab"},
        {"past U+10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         "ab"},
        {"control characters", std::string("a\nb\tc\x7f") + '\0' + "d", "abcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::clean(c.in), c.out) << c.name;
}

TEST(Utf8Text, LengthPrefixAndPopBackCountCharactersNotBytes) {
    const std::string text = "a\u00e9\u2605\U0001F600";  // 1 + 2 + 3 + 4 bytes
    // Four characters in ten bytes: a prefix of 3 keeps the first six bytes, and a count past the
    // end gives the whole text.
    EXPECT_EQ(utf8::length(text), 4u);
    EXPECT_EQ(utf8::prefix(text, 3), "a\u00e9\u2605");
    EXPECT_EQ(utf8::prefix(text, 0), "");
    EXPECT_EQ(utf8::prefix(text, 9), text);
    EXPECT_EQ(utf8::codePoints(text), U"a\u00e9\u2605\U0001F600");
    // C3 opens a two-byte sequence that b cannot continue, so only C3 is dropped and b is still
    // read.
    EXPECT_EQ(utf8::codePoints("a\xC3"
                               "b\xFF"),
              U"ab")
        << "malformed bytes are skipped";
    std::string edited = text;
    utf8::popBack(edited);
    EXPECT_EQ(edited, "a\u00e9\u2605");
    utf8::popBack(edited);
    EXPECT_EQ(edited, "a\u00e9");
    // Callers need no check of their own: popping from empty text leaves it empty.
    std::string empty;
    utf8::popBack(empty);
    EXPECT_EQ(empty, "");
}

class InputFieldTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Two fields at the centre, the first limited to 5 characters, with a placeholder.
        loadScene(hogtest::sceneWith(R"([
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Short", "components": [
              {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [400, 60]},
              {"type": "Image"},
              {"type": "InputField", "characterLimit": 5, "textComponent": "#shown",
               "placeholder": "#hint"}],
             "children": [
               {"name": "Shown", "id": "shown", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
               {"name": "Hint", "id": "hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Type"}]}]},
            {"name": "Long", "components": [
              {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [400, 60]},
              {"type": "Image"}, {"type": "InputField"}]}]}])"));
        shortField = findComponent<engine::InputField>("Short");
        longField = findComponent<engine::InputField>("Long");
    }
    // Centre of the screen plus dy, as a top-left point.
    void tap(float dy) {
        // Offsets grow upward on the canvas but downward in the queue, so tap(100) presses at y
        // 260, the middle of Short.
        Input::queueMouseDown({640, 360 - dy});
        step();
        Input::queueMouseUp({640, 360 - dy});
        step();
    }
    void type(const std::string& text) {
        // The whole string is queued before a single step, so it arrives as one frame's text,
        // which the flood test depends on.
        Input::queueText(text);
        step();
    }
    void backspace() {
        // The key is released again so that the next call is a new press and removes one more
        // character.
        Input::queueKeyDown("backspace");
        step();
        Input::queueKeyUp("backspace");
        step();
    }
    engine::InputField* shortField = nullptr;
    engine::InputField* longField = nullptr;
};

TEST_F(InputFieldTest, OnlyTheFieldPressedTakesTypedTextAndAskForTextInput) {
    type("ignored");
    EXPECT_EQ(shortField->text(), "");
    EXPECT_FALSE(Input::textInputWanted());
    tap(100);
    EXPECT_TRUE(shortField->isFocused());
    EXPECT_TRUE(Input::textInputWanted());
    type("ab");
    tap(-100);
    type("xyz");
    EXPECT_EQ(shortField->text(), "ab");
    EXPECT_EQ(longField->text(), "xyz");
    EXPECT_EQ(findComponent<engine::Text>("Shown")->text, "ab");
    EXPECT_FALSE(shortField->placeholder->activeSelf())
        << "the placeholder goes with the first character";
    // No step follows, so hiding the field has to give up the focus and the request for text input
    // at once.
    longField->gameObject().setActive(false);
    EXPECT_EQ(engine::InputField::focused(), nullptr) << "a hidden field keeps no focus";
    EXPECT_FALSE(Input::textInputWanted());
}

// The first three characters take nine bytes but only 3 of the 5 places, which leaves room for a
// and b. Three backspaces then remove b, a and the four-byte character as a whole. Text set from
// code through setText is held to the same limit.
TEST_F(InputFieldTest, LimitAndBackspaceCountCharactersOfSeveralBytes) {
    tap(100);
    type("\u00e9\u2605\U0001F600");
    type(
        "ab\xFF"
        "cd");  // the malformed byte is dropped; the limit cuts after "ab"
    EXPECT_EQ(shortField->text(), "\u00e9\u2605\U0001F600ab");
    backspace();
    backspace();
    backspace();
    EXPECT_EQ(shortField->text(), "\u00e9\u2605");
    shortField->setText("123456789");
    EXPECT_EQ(shortField->text(), "12345");
}

// More than anyone types in a frame: a paste of megabytes cannot grow the field without bound.
TEST_F(InputFieldTest, AFloodOfTextInOneFrameIsCut) {
    // The scene gives Long no characterLimit, so the 4096 does not come from the field's settings
    // here. With one-byte characters the size is the same in bytes and in characters.
    tap(-100);
    type(std::string(100000, 'a'));
    EXPECT_EQ(longField->text().size(), 4096u);
}

}  // namespace
