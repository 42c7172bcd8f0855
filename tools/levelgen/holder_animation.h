#pragma once
// Animation controllers of the holders that carry an animated hidden object: an "Idle" loop
// (the holder sways and breathes, the object bobs inside it) and an "Open" clip fired by the
// trigger "Open" when the player taps the holder.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/levelgen/prng.h"

namespace levelgen {

// `childName` is the hidden object's name, the track path of its bob.
nlohmann::json holderController(const std::string& childName, Prng& rng);

}  // namespace levelgen
