#pragma once
// A sound clip: a whole WAV file in memory with its format. Clips are named like pictures and
// live under "sounds/" in a built-in folder or an archive.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/wav_file.h"

namespace engine {

class AssetSource;

struct AudioClip {
    std::string name;
    std::string bytes;  // the WAV file
    WavFormat format;

    // The clip from the source, loaded once per source and name. nullptr, after logging why,
    // when it is missing or damaged.
    static std::shared_ptr<const AudioClip> load(const std::shared_ptr<AssetSource>& source,
                                                 std::string_view name);
};

}  // namespace engine
