/*
 * Logs a line for each lifecycle callback, limits the per-frame ones with two separate counters,
 * and starts a coroutine that logs before and after a timed wait.
 */
#include "app/step_logger.h"

#include "app/modules.h"
#include "engine/scene/component_registry.h"

#include "engine/core/log.h"

namespace app {

void StepLogger::logStep(const std::string& step) const {
    engine::Log::info("StepLogger " + gameObject().name() + ": " + step);
}

void StepLogger::awake() {
    logStep("awake");
}

void StepLogger::onEnable() {
    logStep("onEnable");
}

void StepLogger::start() {
    logStep("start");
    startCoroutine(routineStep());
}

void StepLogger::update() {
    // The increment happens only when a line is logged: with framesToLog 1 the first call logs
    // "update 1" and the counter then stays at 1.
    if (updates_ < framesToLog) logStep("update " + std::to_string(++updates_));
}

void StepLogger::lateUpdate() {
    if (lateUpdates_ < framesToLog) logStep("lateUpdate " + std::to_string(++lateUpdates_));
}

void StepLogger::onDisable() {
    logStep("onDisable");
}

void StepLogger::onDestroy() {
    logStep("onDestroy");
}

engine::Routine StepLogger::routineStep() {
    logStep("routine begins");
    // Control goes back to the runtime here.
    co_await engine::seconds(routineDelay);
    logStep("routine resumed");
}

void StepLogger::reflect(engine::Fields& f) {
    f.field("framesToLog", framesToLog).field("routineDelay", routineDelay);
}

const engine::Module stepLoggerModule{
    "step logger", [] { engine::ComponentRegistry::add<StepLogger>("StepLogger"); }};

}  // namespace app
