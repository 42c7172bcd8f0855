#pragma once
// A software composite of a whole level (background and every sprite in drawing order), for
// reviewing a generated level without the game. With `markHidden`, rings show the objects.
#include "engine/core/bitmap.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

engine::Bitmap renderPreview(const LevelArt& art, const SceneLayout& layout, float pixelsPerUnit,
                             bool markHidden);

}  // namespace levelgen
