/*
 * Turns a controller file's JSON text into an AnimatorController and samples its curves. Parsing
 * descends from the file through clips and tracks to curves; the readers take a `where` text that
 * names their place in the file and throw ParseError with it, which parse() catches and hands back
 * as *error. References to clips by name are checked after the clips have been read, so a returned
 * controller holds no trigger, default or next that leads nowhere. Sampling relies on the key
 * order that readCurve() establishes.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "engine/core/json_text.h"
#include "engine/scene/json_number.h"

namespace engine {
namespace {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Controllers are a few levels of objects and lists.
constexpr int kMaxClipDepth = 16;

float floatOf(const Json& value, const std::string& where) {
    auto number = detail::numberAs<float>(value);
    if (!number) throw ParseError(where + " must be a number that fits a float");
    return *number;
}

// An optional member of `in` of the wanted kind, or `fallback` when it is absent.
template <class T>
T member(const Json& in, const char* key, T fallback, const std::string& where) {
    // Absence alone gives the fallback: a missing "loop" is false, but "loop": 1 or "loop": null
    // throws.
    auto it = in.find(key);
    if (it == in.end()) return fallback;
    const std::string at = where + ": '" + key + "'";
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw ParseError(at + " must be true or false");
        return it->template get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        return floatOf(*it, at);
    } else {
        if (!it->is_string()) throw ParseError(at + " must be a text");
        return it->template get<std::string>();
    }
}

ClipCurve readCurve(const Json& keys, int width, const std::string& where) {
    ClipCurve curve;
    curve.width = width;
    if (!keys.is_array()) throw ParseError(where + " must be a list of keys");
    for (const auto& key : keys) {
        // Checked before any indexing, because reading past the end of a const JSON array is
        // undefined. Width 2 needs three elements, width 1 needs two and leaves values[1] at 0.
        if (!key.is_array() || key.size() != static_cast<size_t>(width) + 1)
            throw ParseError(where + ": each key is [time" + (width == 2 ? ", x, y]" : ", value]"));
        ClipKey k;
        k.time = floatOf(key[0], where + ": a key's time");
        for (int i = 0; i < width; ++i)
            k.values[i] = floatOf(key[static_cast<size_t>(i) + 1], where + ": a key's value");
        curve.keys.push_back(k);
    }
    // The file may list keys in any order. Stable, so keys with equal times keep their file order:
    // [1, 0] followed by [1, 5] makes a jump that approaches 0 before time 1 and starts from 5
    // after it.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return curve;
}

Track readTrack(const std::string& path, const Json& in, const std::string& where) {
    if (!in.is_object()) throw ParseError(where + " must be an object");
    Track track;
    track.path = path;
    for (const auto& [property, keys] : in.items()) {
        std::string at = where + " property '" + property + "'";
        // Position and scale keys carry x and y, rotation and alpha a single value. An unknown
        // name is an error, so a misspelt property is reported rather than dropped.
        if (property == "position")
            track.position = readCurve(keys, 2, at);
        else if (property == "scale")
            track.scale = readCurve(keys, 2, at);
        else if (property == "rotation")
            track.rotation = readCurve(keys, 1, at);
        else if (property == "alpha")
            track.alpha = readCurve(keys, 1, at);
        else
            throw ParseError(where + " has unknown property '" + property + "'");
    }
    return track;
}

AnimationClip readClip(const std::string& name, const Json& in) {
    std::string where = "clip '" + name + "'";
    if (!in.is_object()) throw ParseError(where + " must be an object");
    AnimationClip clip;
    clip.name = name;
    clip.loop = member(in, "loop", false, where);
    clip.length = member(in, "length", 0.0f, where);
    clip.next = member(in, "next", std::string(), where);
    // Also catches a missing length, which was read as 0.
    if (clip.length <= 0) throw ParseError(where + " needs a positive length");
    if (auto tracks = in.find("tracks"); tracks != in.end()) {
        if (!tracks->is_object()) throw ParseError(where + ": tracks must be an object");
        for (const auto& [path, track] : tracks->items())
            clip.tracks.push_back(readTrack(path, track, where + " track '" + path + "'"));
    }
    return clip;
}

}  // namespace

// Needs at least one key. An empty list in the file parses to a curve without keys, which empty()
// tells.
ClipKey ClipCurve::sample(float time) const {
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // First key later than time. The two returns above leave time strictly between the first and
    // last key, so this is neither begin() nor end() and the key before it exists. With keys at 0,
    // 1 and 3, time 2 lies between 1 and 3 and u is 0.5.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *after;
    const ClipKey& a = *(after - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1;
    ClipKey out{time, {lerp(a.values[0], b.values[0], u), lerp(a.values[1], b.values[1], u)}};
    return out;
}

// `error` must not be null: it is written on failure and left alone on success.
std::optional<AnimatorController> AnimatorController::parse(const std::string& text,
                                                            std::string* error) {
    std::string reason;
    // A valid file nests seven levels (file, clips, clip, tracks, track, curve, key), well under
    // the limit.
    auto parsed = parseJsonText<Json>(text, kMaxClipDepth, &reason);
    if (!parsed) {
        *error = reason;
        return std::nullopt;
    }
    const Json& in = *parsed;
    // The handler takes std::exception, so standard exceptions other than ParseError also end as a
    // message.
    try {
        if (!in.is_object()) throw ParseError("the file must hold an object");
        AnimatorController c;
        c.defaultClip = member(in, "default", std::string(), "the file");
        auto clipsAt = in.find("clips");
        if (clipsAt == in.end() || !clipsAt->is_object())
            throw ParseError("the file needs an object 'clips'");
        const Json& clips = *clipsAt;
        // All clips are read before any name is looked up, so a clip's next may name one that
        // comes later.
        for (const auto& [name, clip] : clips.items()) c.clips.emplace(name, readClip(name, clip));
        if (auto t = in.find("triggers"); t != in.end()) {
            if (!t->is_object()) throw ParseError("'triggers' must be an object");
            for (const auto& [trigger, clip] : t->items()) {
                if (!clip.is_string() || !c.find(clip.get<std::string>()))
                    throw ParseError("trigger '" + trigger + "' names no clip of the file");
                c.triggers.emplace(trigger, clip.get<std::string>());
            }
        }
        // An empty default means none was given and passes.
        if (!c.defaultClip.empty() && !c.find(c.defaultClip))
            throw ParseError("default clip '" + c.defaultClip + "' is not in clips");
        for (const auto& [name, clip] : c.clips)
            if (!clip.next.empty() && !c.find(clip.next))
                throw ParseError("clip '" + name + "' names an unknown next clip '" + clip.next +
                                 "'");
        return c;
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

// The pointer refers into `clips` and lasts as long as that entry does. The map's transparent
// comparison lets a string_view be looked up without building a string.
const AnimationClip* AnimatorController::find(std::string_view clip) const {
    auto it = clips.find(clip);
    return it == clips.end() ? nullptr : &it->second;
}

}  // namespace engine
