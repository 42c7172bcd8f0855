// A tap's overlap query over level 1's colliders when nothing moved since the last query, next to
// the same query after every collider's object moved (the ratio is "idle / all moved"). An idle
// query should cost a fraction of one that has every shape to rebuild.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/built_scenes.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"

namespace {

// Far enough to change every shape, small enough to keep each object where it was.
constexpr float kNudge = 0.01f;

class LevelOne {
public:
    LevelOne() : loaded_(scenes_.open(bench::kLevelOne)) {
        collect<engine::BoxCollider2D>();
        collect<engine::CircleCollider2D>();
        collect<engine::PolygonCollider2D>();
    }
    bool ready() const { return loaded_ && !moved_.empty() && engine::Camera::main(); }
    size_t colliderCount() const { return moved_.size(); }

    // Where a tap in the middle of the view lands.
    engine::Vec2 viewCentre() const { return engine::Camera::main()->gameObject().position().xy(); }

    // Moves every collider's object a little, back and forth on alternate calls.
    void moveAll() {
        sign_ = -sign_;
        for (engine::GameObject* object : moved_)
            object->setLocalPosition(object->localPosition() + engine::Vec3{sign_ * kNudge, 0});
    }

private:
    template <class T>
    void collect() {
        for (T* collider : scenes_.runtime().findObjectsOfType<T>())
            moved_.push_back(&collider->gameObject());
    }

    bench::BuiltScenes scenes_;
    bool loaded_ = false;
    std::vector<engine::GameObject*> moved_;
    float sign_ = 1;
};

double secondsOfQuery(engine::Vec2 point) {
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine::Physics2D::overlapPointAll(point));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Only the query is timed: moving the objects is left out.
void runQueries(benchmark::State& state, bool moveFirst) {
    engine::Log::setStderr(false);
    LevelOne level;
    if (!level.ready()) {
        state.SkipWithError("level 1 is not built (content/builtin) or has no colliders");
        return;
    }
    const engine::Vec2 tap = level.viewCentre();
    secondsOfQuery(tap);
    for (auto _ : state) {
        if (moveFirst) level.moveAll();
        state.SetIterationTime(secondsOfQuery(tap));
    }
    state.counters["colliders"] = static_cast<double>(level.colliderCount());
}

void OverlapQueryNothingMoved(benchmark::State& state) {
    runQueries(state, false);
}
void OverlapQueryAllMoved(benchmark::State& state) {
    runQueries(state, true);
}
BENCHMARK(OverlapQueryNothingMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlapQueryAllMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Prints the ratio of the two means after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // With repetitions, the mean stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
            const std::string name = run.benchmark_name();
            if (name.find("NothingMoved") != std::string::npos) idle_ = run.GetAdjustedRealTime();
            if (name.find("AllMoved") != std::string::npos) moved_ = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (moved_ > 0) std::printf("nothing moved / all moved = %.3f\n", idle_ / moved_);
    }

private:
    double idle_ = 0, moved_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
