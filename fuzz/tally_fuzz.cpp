// Tally texts as they come back from the preferences store. A text reads as a tally or as empty;
// what reads as a tally holds the stored integers unchanged and survives a write and a second
// read.
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"
#include "game/core/Tally.h"

HOG_FUZZ_JSON_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text = fuzz::asText(data, size);
    const game::Tally tally = game::parseTally(text, "FUZZ");
    if (tally.empty()) return 0;
    const auto stored = nlohmann::json::parse(text);
    for (const auto& [key, count] : tally)
        if (stored.at(key) != count) {
            fprintf(stderr, "member '%s' read as %d, not as stored\n", key.c_str(), count);
            std::abort();
        }
    if (game::parseTally(game::tallyText(tally), "FUZZ") != tally) {
        fprintf(stderr, "the tally does not survive a write and a read\n");
        std::abort();
    }
    return 0;
}
