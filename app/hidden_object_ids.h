#pragma once
// How scripts name a hidden object: its group (the card's item name) and its index.
#include <charconv>
#include <string>

#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"

namespace app {

inline std::string groupOf(const game::HiddenObjects& object) {
    return object.item ? object.item->nameOfItem : object.gameObject().name();
}

// The object's index; -1 for a text that is no number (a scene may set any text).
inline int indexOf(const game::HiddenObjects& object) {
    int value = -1;
    const std::string& text = object.indexNo;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : -1;
}

}  // namespace app
