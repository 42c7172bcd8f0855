// Install-referrer answers as the stand-in reads them from its file. Whatever the text, the
// parse gives either the details or a failed answer; it never throws or crashes, and every
// value it keeps is within its caps.
#include "engine/services/install_referrer.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "install referrer: %s\n", what);
    std::abort();
}

bool withinCap(const std::optional<std::string>& text) {
    return !text || text->size() <= 2048;
}

bool notNegative(const std::optional<int64_t>& seconds) {
    return !seconds || *seconds >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const engine::InstallReferrerDetails details =
        engine::parseInstallReferrer(fuzz::asText(data, size));
    check(withinCap(details.installReferrer) && withinCap(details.installVersion),
          "a text over its cap was kept");
    check(notNegative(details.referrerClickTimestampSeconds) &&
              notNegative(details.installBeginTimestampSeconds) &&
              notNegative(details.referrerClickTimestampServerSeconds) &&
              notNegative(details.installBeginTimestampServerSeconds),
          "a negative time was kept");
    if (details.error) check(!details.installReferrer, "a failed answer carried details");
    return 0;
}
