/*
 * Counts finds on a text label: UpdateCount adds one per call and rewrites the label, so 2 of 10
 * becomes "3/10".
 */
#include "game/level/FoundText.h"

#include "engine/ui/text.h"

namespace game {

void FoundText::reflect(engine::Fields& f) {
    f.field("totalObjects", totalObjects).field("foundObjects", foundObjects).field("text", text);
    f.method("UpdateCount", &FoundText::UpdateCount);
}

void FoundText::UpdateCount() {
    ++foundObjects;
    if (text) text->text = std::to_string(foundObjects) + "/" + std::to_string(totalObjects);
}

}  // namespace game
