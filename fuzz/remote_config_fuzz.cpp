// Remote-configuration bodies as the backend answers them. Whatever the body holds, the reader
// either gives a map of key to text or refuses it with a reason; it never throws or crashes, and
// never gives more keys than its cap.
#include "engine/services/backend_config_parse.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto values = engine::parseRemoteConfig(fuzz::asText(data, size), &error);
    if (values ? values->size() > engine::kMaxRemoteConfigKeys || !error.empty() : error.empty()) {
        fprintf(stderr, "remote configuration: %s\n",
                values ? "too many keys, or an error with values" : "a refusal without a reason");
        std::abort();
    }
    return 0;
}
