/*
 * On a press, finds the collider drawn topmost under the pointer, remembers its object and tells
 * that object's enabled handlers. The release goes to the remembered object, which is fetched
 * again through its Ref and skipped when null.
 */
#include "engine/physics/pointer_events_2d.h"

#include <memory>
#include <tuple>

#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/pointer_handler_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

// Higher is drawn later. Objects without a sprite come first.
std::tuple<bool, SortingLayer, int, uint64_t> drawRank(const Collider2D& collider) {
    auto* sprite = collider.gameObject().getComponent<SpriteRenderer>();
    // The leading false sorts below any sprite's true, so among colliders without a sprite only
    // the creation order decides.
    if (!sprite) return {false, {}, 0, collider.creationOrder()};
    return {true, sprite->sortingLayer, sprite->sortingOrder, collider.creationOrder()};
}

GameObject* topmostUnderPointer() {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    Collider2D* top = nullptr;
    // The hits may come in any order: each is ranked against the best so far, and the larger rank
    // wins.
    for (Collider2D* hit :
         Physics2D::overlapPointAll(camera->screenToWorldPoint(Input::mousePosition())))
        if (!top || drawRank(*hit) > drawRank(*top)) top = hit;
    return top ? &top->gameObject() : nullptr;
}

template <class Call>
void notify(GameObject& object, Call&& call) {
    for (const auto& component : object.components())
        if (auto* handler = dynamic_cast<PointerHandler2D*>(component.get());
            handler && component->isActiveAndEnabled())
            call(*handler);
}

}  // namespace

void PointerEvents2D::frame() {
    if (Input::getMouseButtonDown(0)) {
        // A press over nothing stores null, so the release that follows reaches no one.
        pressed_ = topmostUnderPointer();
        if (GameObject* object = pressed_.get()) notify(*object, [](auto& h) { h.onMouseDown(); });
    }
    if (Input::getMouseButtonUp(0)) {
        if (GameObject* object = pressed_.get()) notify(*object, [](auto& h) { h.onMouseUp(); });
        pressed_.reset();
    }
}

}  // namespace engine
