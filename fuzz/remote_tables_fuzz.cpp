// Remote table texts and the country lookup's answer. Every text either parses within the caps
// or is refused with a reason; an accepted table stays within its entry cap and a parsed table
// holds only numbers of its element type.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/RemoteTables.h"

HOG_FUZZ_JSON_MUTATOR

namespace {

template <class Table>
void checkTable(const std::optional<Table>& table, const std::string& error, const char* what) {
    if (!table && error.empty()) {
        fprintf(stderr, "%s refused without a reason\n", what);
        std::abort();
    }
    if (table && table->size() > FirebaseMgr::kMaxTableEntries) {
        fprintf(stderr, "%s over its entry cap\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text = fuzz::asText(data, size);
    std::string error;
    checkTable(FirebaseMgr::parseIntTable(text, "levelVariant", &error), error, "int table");
    error.clear();
    const auto floats = FirebaseMgr::parseFloatTable(text, "deleteLevelFile", &error);
    checkTable(floats, error, "float table");
    for (float value : floats.value_or(std::vector<float>{}))
        if (!std::isfinite(value)) std::abort();
    error.clear();
    checkTable(FirebaseMgr::parseCountryIntervals(text, &error), error, "country intervals");
    error.clear();
    if (auto country = FirebaseMgr::parseCountry(text, &error); country && country->empty())
        std::abort();
    FirebaseMgr::parseIntValue(text);
    FirebaseMgr::parseFloatValue(text);
    // The manager's own readers fall back to the built-in tables and never come back empty.
    if (FirebaseMgr::FirebaseManager::JsonToMaxHiddenObjsArr(text).empty() &&
        !FirebaseMgr::parseIntTable(text, "maxHiddenObjects", &error))
        std::abort();
    return 0;
}
