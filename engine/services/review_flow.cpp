/*
 * Answers both steps of the review flow from one setting, which is read afresh on each call, so a
 * change to it takes effect at the next step. Each step raises its counter, lets
 * configuredFailure() say which step is to fail, logs the outcome and returns an operation that is
 * already done. The steps are independent: a launch doesn't check that a ticket was requested or
 * granted.
 */
#include "engine/services/review_flow.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

struct InstalledFlow {
    ReviewFlow flow;
};

enum class Failing { None, Request, Launch };

Failing configuredFailure() {
    const std::string result = Settings::get("reviewFlowResult");
    if (result == "ok") return Failing::None;
    if (result == "requestFails") return Failing::Request;
    if (result == "launchFails") return Failing::Launch;
    // An unknown value, "" included, fails only the ticket request; a launch under it still ends
    // with error 0.
    Log::errorOnce("Setting reviewFlowResult '" + result +
                   "' is none of ok, requestFails, launchFails; the review requests fail");
    return Failing::Request;
}

std::shared_ptr<const ReviewOperation> finished(bool fails) {
    auto operation = std::make_shared<ReviewOperation>();
    operation->done = true;
    operation->error = fails ? 1 : 0;
    return operation;
}

}  // namespace

std::shared_ptr<const ReviewOperation> ReviewFlow::requestReviewTicket() {
    ++ticketRequests_;
    const bool fails = configuredFailure() == Failing::Request;
    Log::info(fails ? "Review flow: ticket requested, error 1"
                    : "Review flow: ticket requested, granted");
    return finished(fails);
}

std::shared_ptr<const ReviewOperation> ReviewFlow::launchReview() {
    ++launches_;
    const bool fails = configuredFailure() == Failing::Launch;
    Log::info(std::string("Review flow: launched, ") + (fails ? "error 1" : "done"));
    return finished(fails);
}

ReviewFlow& reviewFlow() {
    return Context::current().get<InstalledFlow>().flow;
}

}  // namespace engine
