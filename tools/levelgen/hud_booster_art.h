#pragma once
// The HUD's booster pictures: the three button icons (emoji), and the compass panel's ring and
// needle, painted. They ship with every level as pictures/hud/<name>.png.
#include <vector>

#include "tools/levelgen/emoji_font.h"
#include "tools/levelgen/zip_writer.h"

namespace levelgen {

std::vector<ArchiveMember> paintBoosterPictures(const EmojiFont& font);

}  // namespace levelgen
