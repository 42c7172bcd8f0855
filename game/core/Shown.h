#pragma once
// Shows or hides a referenced object, or the object of a referenced component; a reference to
// nothing is left alone, since scene files may leave any of them unset.
#include <type_traits>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"

namespace game {

template <class T>
void setShown(const engine::Ref<T>& target, bool shown) {
    if (!target) return;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        target->setActive(shown);
    else
        target->gameObject().setActive(shown);
}

}  // namespace game
