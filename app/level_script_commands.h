#pragma once
// Script commands that play a level by its hidden objects rather than by pixels.
#include "app/script.h"
#include "app/script_context.h"

namespace app {

// tap-object GROUP INDEX: pans the camera, as a player drags it, until the object of that group
// and index is at the centre of the view or the pan limits stop it, then taps the object's
// screen point.
void tapObject(ScriptContext& context, const ScriptArgs& args);

// list-objects FILE: every hidden object still in the scene, by index, as a JSON list of
// {"group", "index", "world": [x, y], "screen": [x, y], "enabled"}; screen points are top-left
// pixels, as the script takes them; enabled tells whether a tap can find the object now.
void listObjects(ScriptContext& context, const ScriptArgs& args);

}  // namespace app
