/*
 * Finds the UI object under a screen point and carries the primary pointer's press from there to a
 * control or a scroll view. Each frame the router turns the mouse state into press, move and
 * release steps, remembering the pressed control and the scroll view around it in between. A press
 * starts with the control if there is one, and a long enough move hands it to the scroll view.
 */
#include "engine/ui/ui.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

bool isRaycastTarget(const GameObject& go) {
    if (auto* image = go.getComponent<Image>(); image && image->enabled() && image->raycastTarget)
        return true;
    auto* text = go.getComponent<Text>();
    return text && text->enabled() && text->raycastTarget;
}

// Walks from the hit object up to the root, so a press on a button's label reaches the button. A
// control that is not interactable is passed over and one further up may take the press. A null
// hit gives nullptr.
Component* controlAbove(GameObject* hit) {
    for (GameObject* go = hit; go; go = go->parent()) {
        for (const auto& c : go->components()) {
            auto* target = dynamic_cast<PointerTarget*>(c.get());
            if (target && !c->isDestroying() && target->interactableNow()) return c.get();
        }
    }
    return nullptr;
}

ScrollRect* scrollAbove(GameObject* hit) {
    for (GameObject* go = hit; go; go = go->parent())
        if (auto* s = go->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// The primary pointer's press in progress, per runtime.
class PointerRouter {
public:
    void frame() {
        Vec2 at = Input::mousePosition();
        // The order lets a press and release within one frame run all three steps. The move also
        // runs on the release frame, so a control gets the final position as a drag before its
        // pointerUp().
        if (Input::getMouseButtonDown(0)) press(at);
        if (Input::getMouseButton(0) || Input::getMouseButtonUp(0)) move(at);
        if (Input::getMouseButtonUp(0)) release(at);
        if (const float steps = Input::mouseScrollDelta().y; steps != 0) {
            if (ScrollRect* view = scrollAbove(UI::raycast(at))) view->wheel(steps);
        }
    }

private:
    PointerTarget* control() const {
        // PointerTarget is not a Component, so the reference holds the component and is cast
        // across at each use.
        return control_ ? dynamic_cast<PointerTarget*>(control_.get()) : nullptr;
    }

    void press(Vec2 at) {
        GameObject* hit = UI::raycast(at);
        control_ = controlAbove(hit);
        scroll_ = scrollAbove(hit);
        pressAt_ = at;
        scrolling_ = false;
        if (auto* c = control()) {
            c->pointerDown(at);
        } else if (scroll_) {
            scroll_->beginDrag(at);
            scrolling_ = true;
        }
    }

    void move(Vec2 at) {
        if (scrolling_) {
            if (scroll_) scroll_->drag(at);
            return;
        }
        auto* c = control();
        if (!c) return;
        // With a threshold of 10, a move of exactly 10 pixels stays with the control and one of 11
        // goes to the scroll view. The drag begins at pressAt_, so the content also follows those
        // first 11 pixels.
        if (scroll_ && Vec2::distance(at, pressAt_) > UI::kDragThreshold) {
            c->pointerCancel();
            control_.reset();
            scroll_->beginDrag(pressAt_);
            scroll_->drag(at);
            scrolling_ = true;
            return;
        }
        c->pointerDrag(at);
    }

    void release(Vec2 at) {
        if (auto* c = control()) {
            // Looks up the control under the release again, so letting go over another child of
            // the same control still counts. A control that stopped being interactable during the
            // press gets false.
            bool overSelf = controlAbove(UI::raycast(at)) == control_.get();
            c->pointerUp(at, overSelf);
        }
        if (scrolling_ && scroll_) scroll_->endDrag();
        control_.reset();
        scroll_.reset();
        scrolling_ = false;
    }

    Ref<Component> control_;
    Ref<ScrollRect> scroll_;
    Vec2 pressAt_;
    bool scrolling_ = false;
};

}  // namespace

GameObject* UI::raycast(Vec2 screen) {
    if (!Runtime::exists()) return nullptr;
    GameObject* top = nullptr;
    walkUi(Runtime::current(), [&](const UiNode& node) {
        // Each match replaces the one before, so the last one in walkUi()'s order counts as
        // topmost.
        if (nodeContains(node, screen) && isRaycastTarget(*node.object)) top = node.object;
    });
    return top;
}

bool UI::isPointerOverUI() {
    return isOverUI(Input::mousePosition());
}

Component* UI::pressTarget(Vec2 screen) {
    GameObject* hit = raycast(screen);
    if (Component* control = controlAbove(hit)) return control;
    return scrollAbove(hit);
}

void UI::installPointerSystem(Runtime& rt) {
    // Every installation gets its own router, kept alive by the lambda, so press state is not
    // shared between runtimes.
    auto router = std::make_shared<PointerRouter>();
    rt.installSystem(FrameStep::Ui, [router](Runtime&) { router->frame(); });
}

}  // namespace engine
