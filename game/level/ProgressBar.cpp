#include "game/level/ProgressBar.h"

#include "engine/ui/slider.h"

namespace game {

void ProgressBar::reflect(engine::Fields& f) {
    f.field("slider", slider)
        .field("totalObjects", totalObjects)
        .field("foundObjects", foundObjects);
    f.method("Increment", &ProgressBar::Increment);
}

void ProgressBar::Increment() {
    ++foundObjects;
    // Through setValue, so the slider's fill shows the new value.
    if (slider)
        slider->setValue(static_cast<float>(foundObjects) / static_cast<float>(totalObjects));
}

}  // namespace game
