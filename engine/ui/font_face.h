#pragma once
// The two faces a label can be drawn in: the text face for everything that is read, the display
// face for titles. Scene files write "text" or "display" (text.h); the front end picks the font
// files.
namespace engine {

enum class FontFace { Text, Display };

}  // namespace engine
