#pragma once
// Runs the store's in-app review flow: a review ticket is requested, and when it is granted the
// flow is launched with it. Failures end the flow without a word to the player; whether a
// review sheet shows is the store's decision. Persistent singleton.
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/singleton.h"
#include "engine/services/review_flow.h"

namespace game {

class IARManager : public engine::PersistentSingleton<IARManager> {
public:
    engine::ReviewFlow* _reviewManager = nullptr;
    std::shared_ptr<const engine::ReviewOperation> _playReviewInfo;  // the current ticket

    void AskForReview();
    void reflect(engine::Fields& f) override;

private:
    engine::Routine requestReview();
};

}  // namespace game
