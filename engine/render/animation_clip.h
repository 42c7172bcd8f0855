#pragma once
// Keyframed clips and the controller file an Animator plays. The file:
//   {"default": "Idle",
//    "clips": {"Idle": {"loop": true, "length": 2.0, "next": "Other" (optional),
//                       "tracks": {"": {"position": [[t, x, y], ...], "rotation": [[t, deg], ...],
//                                       "scale": [[t, x, y], ...], "alpha": [[t, a], ...]},
//                                  "Child/Path": {...}}}},
//    "triggers": {"Pop": "PopClip"}}
// Times are seconds from the clip's start; values between keys are interpolated linearly and
// held before the first and after the last key. A track path names a descendant of the
// animated object ("" is the object itself).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

struct ClipKey {
    float time = 0;
    float values[2] = {0, 0};
};

// Keys sorted by time; one or two values per key.
struct ClipCurve {
    std::vector<ClipKey> keys;
    int width = 1;
    bool empty() const { return keys.empty(); }
    ClipKey sample(float time) const;  // values at time
};

struct Track {
    std::string path;
    ClipCurve position, rotation, scale, alpha;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    float length = 0;  // seconds
    std::string next;  // clip to play when a non-looping clip ends; empty holds the last frame
    std::vector<Track> tracks;
};

struct AnimatorController {
    std::string defaultClip;
    std::map<std::string, AnimationClip, std::less<>> clips;
    std::map<std::string, std::string, std::less<>> triggers;  // trigger name to clip name

    // Parses a controller file; nothing and *error set when it is malformed.
    static std::optional<AnimatorController> parse(const std::string& text, std::string* error);
    const AnimationClip* find(std::string_view clip) const;
};

}  // namespace engine
