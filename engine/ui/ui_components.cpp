/*
 * Describes the UI to the engine as one module: a function that registers the component types
 * under their names, and the one that installs pointer routing.
 */
#include "engine/modules.h"

#include "engine/modules.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {
// A new UI component needs a line here to be registered with the module. The string, not the C++
// class name, is the registered name, so the two can differ.
void addUiTypes() {
    ComponentRegistry::add<Canvas>("Canvas");
    ComponentRegistry::add<RectTransform>("RectTransform");
    ComponentRegistry::add<Image>("Image");
    ComponentRegistry::add<Text>("Text");
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<Slider>("Slider");
    ComponentRegistry::add<Toggle>("Toggle");
    ComponentRegistry::add<ScrollRect>("ScrollRect");
    ComponentRegistry::add<InputField>("InputField");
}
}  // namespace

const Module uiModule{"ui", addUiTypes, UI::installPointerSystem};

}  // namespace engine
