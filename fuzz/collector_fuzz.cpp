// Request bodies of the collector's POST /collect. Whatever the body holds, the parser either
// refuses it with a reason or returns a batch within the analytics limits; it never throws or
// crashes. Its reader of plain bodies and nlohmann's parser give the same reason, or the same
// batch and stored text. The batch's events written out again parse to the same batch, and the
// parameters' text as stored (cut from the body as the parser reads it, in the body and in the
// batch written out) parses to the parameters read.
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

bool sameBatch(const backend::CollectBatch& a, const backend::CollectBatch& b) {
    if (written(a) != written(b) || a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].paramsJson != b.events[i].paramsJson) return false;
    return true;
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
    const std::string body = fuzz::asText(data, size);
    std::string error;
    const auto batch = backend::parseCollectBatch(body, &error);
    std::string nlohmannError;
    const auto nlohmannBatch = backend::parseCollectBatchWithNlohmann(body, &nlohmannError);
    if (batch.has_value() != nlohmannBatch.has_value() || error != nlohmannError ||
        (batch && !sameBatch(*batch, *nlohmannBatch)))
        fail("the plain reader and nlohmann's parser read it otherwise");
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
