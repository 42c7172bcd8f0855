/*
 * Runs the review flow as a coroutine that waits first for the ticket, then for the launch, and
 * drops the ticket at the end.
 */
#include "game/home/IARManager.h"

#include "engine/scene/runtime.h"

namespace game {

void IARManager::reflect(engine::Fields& f) {
    f.method("AskForReview", &IARManager::AskForReview);
}

void IARManager::AskForReview() {
    startCoroutine(requestReview());
}

engine::Routine IARManager::requestReview() {
    _reviewManager = &engine::reviewFlow();
    auto request = _reviewManager->requestReviewTicket();
    // Capturing by reference works because request lives in the coroutine's frame during the wait.
    co_await engine::until([&] { return request->done; });
    if (request->error != 0) co_return;
    _playReviewInfo = request;
    auto launch = _reviewManager->launchReview();
    co_await engine::until([&] { return launch->done; });
    _playReviewInfo.reset();
}

}  // namespace game
