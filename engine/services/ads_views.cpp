/*
 * Builds and drives the on-screen objects for a banner, a full-screen ad and a debugger listing,
 * on canvases under a shared root. The public setters fetch a view, which builds it if needed,
 * then store the caller's handlers, fill in texts and switch the canvas on or off. Buttons keep
 * the address of a handler member, not a copy, so new callbacks take effect without rebuilding
 * anything. Because of those addresses, and lambdas that capture the views object, that object
 * must stay in place while its buttons exist. Fetching must come before storing, since making a
 * new root clears the handlers.
 */
#include "engine/services/ads_views.h"

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Above every canvas of the game's scenes; a full-screen ad above the banner, the debugger
// above the ads it lists.
constexpr int kBannerSortingOrder = 30000;
constexpr int kFullScreenSortingOrder = 30001;
constexpr int kDebuggerSortingOrder = 30002;

// The banner's size in reference pixels of the 1280x720 canvas.
constexpr Vec2 kBannerSize{640, 100};
constexpr Vec2 kCloseButtonSize{88, 88};

const Color kBannerColor{0.13f, 0.36f, 0.62f, 1};
const Color kFullScreenColor{0.08f, 0.10f, 0.18f, 1};
const Color kCloseColor{0.85f, 0.85f, 0.88f, 1};
const Color kDebuggerColor{0.05f, 0.05f, 0.05f, 1};
const Color kLight{0.96f, 0.96f, 0.96f, 1};
const Color kDark{0.1f, 0.1f, 0.12f, 1};
const Color kDimColor{0, 0, 0, 0.6f};
const Color kLossColor{0.71f, 0.29f, 0.23f, 1};
const Color kKeepColor{0.18f, 0.55f, 0.34f, 1};

constexpr TextAlignment kCentred{TextAlignment::Horizontal::Center,
                                 TextAlignment::Vertical::Middle};
constexpr TextAlignment kUpperLeft{TextAlignment::Horizontal::Left, TextAlignment::Vertical::Upper};

// Anchors are fractions of the parent's rectangle, and `size` is added to the span between them.
// With equal anchors `size` is the actual size; with anchors 0 and 1 a size of -64 means 64 units
// less than the parent.
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, position, size;
};

// Anchors on the parent's opposite corners with nothing added, so the object follows the parent's
// size.
Placement stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

GameObject& makeRect(std::string name, GameObject& parent, const Placement& at) {
    GameObject& object = Runtime::current().createObject(std::move(name), &parent);
    auto& rect = object.addComponent<RectTransform>();
    rect.anchorMin = at.anchorMin;
    rect.anchorMax = at.anchorMax;
    rect.pivot = at.pivot;
    rect.anchoredPosition = at.position;
    rect.sizeDelta = at.size;
    return object;
}

Image& addPanel(GameObject& object, Color color) {
    auto& image = object.addComponent<Image>();
    image.color = color;
    return image;
}

// The text goes on a child object of its own, and the returned reference lets a caller keep it for
// later updates.
Text& addLabel(GameObject& parent, std::string name, const Placement& at, std::string text,
               float fontSize, Color color, TextAlignment alignment = kCentred) {
    auto& label = makeRect(std::move(name), parent, at).addComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

// A button that calls whatever `handler` holds when pressed (the handler may change later).
// The call runs on a copy, since a handler that closes the view replaces what `handler` holds.
void addButton(GameObject& object, std::function<void()>* handler) {
    // Captures the pointer alone, so the function object it points to must outlive the button.
    object.addComponent<Button>().addListener([handler] {
        if (auto call = *handler) call();
    });
}

// Made inactive, so a half-built view does not show; the public setters activate it once its
// contents are in place.
GameObject& makeCanvas(std::string name, GameObject& parent, int sortingOrder) {
    GameObject& object = makeRect(std::move(name), parent, stretched());
    object.addComponent<Canvas>().sortingOrder = sortingOrder;
    object.setActive(false);
    return object;
}

}  // namespace

// Making a new root resets all handles and stored handlers, so a setter must fetch its view before
// it stores anything. The reset assigns into the same object, which leaves the members' addresses
// unchanged.
GameObject& HouseAdViews::root() {
    if (!root_) {
        // A new runtime leaves the old objects' handles empty; start the views afresh.
        *this = HouseAdViews{};
        GameObject& object = Runtime::current().createObject("HouseAds");
        Runtime::current().dontDestroyOnLoad(object);
        root_ = &object;
    }
    return *root_;
}

GameObject& HouseAdViews::banner() {
    // The root is tested too: once it is gone, the view is built again under a new one, whatever
    // its own handle says.
    if (root_ && banner_) return *banner_;
    GameObject& canvas = makeCanvas("AdBanner", root(), kBannerSortingOrder);
    GameObject& panel =
        makeRect("AdBannerPicture", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, kBannerSize});
    addPanel(panel, kBannerColor);
    addButton(panel, &bannerClicked_);
    addLabel(panel, "AdBannerText", stretched(), "House ad · Hidden Finds", 30, kLight);
    banner_ = &canvas;
    return canvas;
}

GameObject& HouseAdViews::fullScreen() {
    if (root_ && fullScreen_) return *fullScreen_;
    GameObject& canvas = makeCanvas("AdFullScreen", root(), kFullScreenSortingOrder);
    GameObject& picture = makeRect("AdPicture", canvas, stretched());
    addPanel(picture, kFullScreenColor);
    addButton(picture, &fullScreenHandlers_.clicked);
    fullScreenTitle_ =
        &addLabel(picture, "AdTitle", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 60}, {0, 100}}, "",
                  64, kLight);
    fullScreenStatus_ =
        &addLabel(picture, "AdStatus", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -40}, {0, 60}}, "",
                  36, kLight);
    GameObject& close =
        makeRect("AdCloseButton", canvas, {{1, 1}, {1, 1}, {1, 1}, {-24, -24}, kCloseButtonSize});
    addPanel(close, kCloseColor);
    // Kept in a member because the button needs an address that lasts. It is set after the canvas
    // call above, whose root() may have cleared the members.
    closePressed_ = [this] { closePressed(); };
    addButton(close, &closePressed_);
    addLabel(close, "AdCloseText", stretched(), "X", 48, kDark);
    addCloseQuestion(canvas);
    fullScreen_ = &canvas;
    return canvas;
}

// Over the whole ad, dimmed: the question and its two answers.
void HouseAdViews::addCloseQuestion(GameObject& canvas) {
    GameObject& question = makeRect("AdCloseQuestion", canvas, stretched());
    addPanel(question, kDimColor);
    GameObject& card = makeRect("AdCloseCard", question,
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 260}});
    addPanel(card, kCloseColor);
    addLabel(card, "AdCloseQuestionText", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 70}},
             "Close and lose the reward?", 40, kDark);
    // Hides the question before calling out, and calls a copy, since the callback may end in
    // closeFullScreen(), which empties the stored handlers.
    closeConfirmed_ = [this] {
        setCloseQuestion(false);
        if (auto closed = fullScreenHandlers_.closed) closed();
    };
    closeCancelled_ = [this] { setCloseQuestion(false); };
    // The answers are 260 wide and centred 150 either side of the card's middle, so they span 20
    // to 280 on their sides, with 40 between them and 40 to the card's edges.
    GameObject& confirm =
        makeRect("AdCloseConfirm", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-150, 30}, {260, 80}});
    addPanel(confirm, kLossColor);
    addButton(confirm, &closeConfirmed_);
    addLabel(confirm, "AdCloseConfirmText", stretched(), "Close", 34, kLight);
    GameObject& cancel =
        makeRect("AdCloseCancel", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {150, 30}, {260, 80}});
    addPanel(cancel, kKeepColor);
    addButton(cancel, &closeCancelled_);
    addLabel(cancel, "AdCloseCancelText", stretched(), "Keep watching", 30, kLight);
    question.setActive(false);
    closeQuestion_ = &question;
}

void HouseAdViews::closePressed() {
    // Asked at the moment of the press, so the answer can change while the ad is open. With no
    // such handler the ad closes without a question.
    if (fullScreenHandlers_.closeLosesReward && fullScreenHandlers_.closeLosesReward()) {
        setCloseQuestion(true);
        return;
    }
    if (auto closed = fullScreenHandlers_.closed) closed();
}

void HouseAdViews::setCloseQuestion(bool shown) {
    // The handle is empty until a full-screen ad has been built, and then there is nothing to
    // hide.
    if (closeQuestion_) closeQuestion_->setActive(shown);
}

GameObject& HouseAdViews::debugger() {
    if (root_ && debugger_) return *debugger_;
    GameObject& canvas = makeCanvas("AdDebugger", root(), kDebuggerSortingOrder);
    GameObject& panel = makeRect("AdDebuggerPanel", canvas,
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1040, 560}});
    addPanel(panel, kDebuggerColor);
    addLabel(panel, "AdDebuggerTitle", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-64, 60}},
             "Mediation debugger", 40, kLight);
    // On the 1040x560 panel this gives 976x420, moved down 30: it starts 100 below the top, clear
    // of the title that ends at 76, and stops 40 above the bottom.
    debuggerListing_ =
        &addLabel(panel, "AdDebuggerUnits", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -30}, {-64, -140}},
                  "", 26, kLight, kUpperLeft);
    GameObject& close =
        makeRect("AdDebuggerCloseButton", panel, {{1, 1}, {1, 1}, {1, 1}, {-12, -12}, {64, 64}});
    addPanel(close, kCloseColor);
    addButton(close, &debuggerClosed_);
    addLabel(close, "AdDebuggerCloseText", stretched(), "X", 36, kDark);
    debugger_ = &canvas;
    return canvas;
}

void HouseAdViews::setBannerVisible(bool visible, std::function<void()> clicked) {
    // Hiding a banner that was never made does not build one, and the handler passed with that
    // call is dropped.
    if (!Runtime::exists() || (!visible && !banner_)) return;
    GameObject& canvas = banner();
    // Stored only after banner(), which may have reset this member while making a new root.
    bannerClicked_ = std::move(clicked);
    canvas.setActive(visible);
}

void HouseAdViews::openFullScreen(const std::string& title, FullScreenHandlers handlers) {
    if (!Runtime::exists()) return;
    GameObject& canvas = fullScreen();
    fullScreenHandlers_ = std::move(handlers);
    // A question left open by an earlier ad must not cover the new one.
    setCloseQuestion(false);
    if (fullScreenTitle_) fullScreenTitle_->text = title;
    if (fullScreenStatus_) fullScreenStatus_->text.clear();
    canvas.setActive(true);
}

void HouseAdViews::setFullScreenStatus(const std::string& status) {
    // Assigns only on a difference, so repeated calls with the same line leave the text component
    // untouched.
    if (fullScreenStatus_ && fullScreenStatus_->text != status) fullScreenStatus_->text = status;
}

void HouseAdViews::closeFullScreen() {
    setCloseQuestion(false);
    if (fullScreen_) fullScreen_->setActive(false);
    // Releases whatever the callbacks captured; a later press finds them empty and does nothing.
    // This may run from inside one of them, which is why presses call copies.
    fullScreenHandlers_ = {};
}

void HouseAdViews::setDebugger(bool shown, const std::string& listing,
                               std::function<void()> closed) {
    // As with the banner, hiding does not build the view; once it exists, even a hiding call
    // replaces the handler and the listing.
    if (!Runtime::exists() || (!shown && !debugger_)) return;
    GameObject& canvas = debugger();
    debuggerClosed_ = std::move(closed);
    if (debuggerListing_ && debuggerListing_->text != listing) debuggerListing_->text = listing;
    canvas.setActive(shown);
}

}  // namespace engine
