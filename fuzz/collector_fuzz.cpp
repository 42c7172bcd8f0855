// Request bodies of the collector's POST /collect. Whatever the body holds, the parser either
// refuses it with a reason or returns a batch within the analytics limits, whose events written
// out again parse to the same batch, and whose parameters' text as stored (cut from the body as
// the parser reads it, in the body and in the batch written out) parses to the parameters read;
// it never throws or crashes.
#include <string>

#include "engine/services/analytics_event.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"
#include "tools/backend/collector.h"

HOG_FUZZ_JSON_MUTATOR

namespace {

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "collector batch: %s\n", what);
    std::abort();
}

nlohmann::json paramsList(const backend::CollectedEvent& event) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, value] : event.params)
        list.push_back(nlohmann::json::array({name, value}));
    return list;
}

nlohmann::json written(const backend::CollectBatch& batch) {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : batch.events) {
        nlohmann::json item = {{"id", event.id},
                               {"seq", event.seq},
                               {"name", event.name},
                               {"params", paramsList(event)}};
        if (event.timeMs != 0) item["time"] = event.timeMs;
        if (!event.session.empty()) item["session"] = event.session;
        events.push_back(std::move(item));
    }
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [name, value] : batch.userProperties) properties[name] = value;
    nlohmann::json body = {{"events", events}, {"userProperties", properties}};
    if (!batch.device.empty()) body["device"] = batch.device;
    return body;
}

void checkEvents(const backend::CollectBatch& batch) {
    for (const auto& event : batch.events) {
        if (event.id.empty() || event.id.size() > backend::CollectLimits::kIdBytes)
            fail("an id out of bounds");
        if (event.params.size() > engine::AnalyticsLimits::kParams)
            fail("parameters out of bounds");
        if (nlohmann::json::parse(event.paramsJson, nullptr, false) != paramsList(event))
            fail("the stored parameters' text reads otherwise");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string error;
    const auto batch = backend::parseCollectBatch(fuzz::asText(data, size), &error);
    if (!batch) {
        if (error.empty()) fail("refused without a reason");
        return 0;
    }
    if (batch->events.size() > backend::CollectLimits::kEvents) fail("too many events");
    checkEvents(*batch);
    const std::string again = written(*batch).dump();
    const auto reread = backend::parseCollectBatch(again, &error);
    if (!reread || written(*reread) != written(*batch)) fail("written out, it reads otherwise");
    checkEvents(*reread);
    return 0;
}
