// The dashboard's from= and to= values. A text either is refused or is a real date that, written
// back, is the same text; it never throws or crashes.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "tools/backend/dashboard_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::asText(data, size);
    const auto day = backend::parseDay(text);
    if (day && backend::dayText(*day) != text) {
        std::fprintf(stderr, "dashboard day: %s reads as %s\n", text.c_str(),
                     backend::dayText(*day).c_str());
        std::abort();
    }
    return 0;
}
