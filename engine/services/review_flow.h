#pragma once
// The store's in-app review flow, as a stand-in: a ticket request and the flow's launch, each an
// operation that ends with an error code (0 for none). The answer is the setting
// "reviewFlowResult": "ok" (both succeed), "requestFails" or "launchFails" (error 1 there).
// Operations end at once; callers wait for them as for any outside answer.
#include <memory>

namespace engine {

struct ReviewOperation {
    bool done = false;
    int error = 0;
};

class ReviewFlow {
public:
    std::shared_ptr<const ReviewOperation> requestReviewTicket();
    std::shared_ptr<const ReviewOperation> launchReview();

    int ticketRequests() const { return ticketRequests_; }
    int launches() const { return launches_; }

private:
    int ticketRequests_ = 0;
    int launches_ = 0;
};

// The process's review flow.
ReviewFlow& reviewFlow();

}  // namespace engine
