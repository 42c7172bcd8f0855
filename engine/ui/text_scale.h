#pragma once
// How much larger than their font size every UI label is drawn: 1 normally, more for players who
// ask for large text. A label grows up to this factor and no further than its rectangle holds,
// so large text never spills over its neighbours.
namespace engine {

void setTextScale(float scale);  // clamped to 1..2
float textScale();

}  // namespace engine
