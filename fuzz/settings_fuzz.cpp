// Settings files as `--config FILE` reads them. Whatever the file holds, loading either applies
// it or refuses it with a message naming the file; it never throws or crashes, and a refused
// file leaves the defaults in force.
#include "engine/services/settings.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("settings.json");
    fuzz::quietLog();
    const auto& path = file.write(fuzz::asText(data, size));
    std::string error;
    if (!engine::Settings::load(path, &error)) {
        if (error.find(path.string()) == std::string::npos ||
            engine::Settings::all() != engine::Settings::defaults()) {
            fprintf(stderr, "refused settings file: unclear refusal or changed values: %s\n",
                    error.c_str());
            std::abort();
        }
    }
    return 0;
}
