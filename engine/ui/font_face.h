#pragma once
// The two faces a label can be drawn in: the text face for everything that is read, the display
// face for titles. Scene files write "text" or "display"; the front end picks the font files.
#include "engine/scene/fields.h"

namespace engine {

enum class FontFace { Text, Display };

template <>
struct FieldCodec<FontFace> {
    static void read(const Json& in, FontFace& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const FontFace& value, SaveContext&);
};

}  // namespace engine
