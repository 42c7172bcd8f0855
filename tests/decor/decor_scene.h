#pragma once
// Small scenes of one decoration and its markers, and the reads the decoration tests share.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "tests/support/game_scene_harness.h"

namespace decortest {

struct Marker {
    std::string id;
    engine::Vec3 position;
};

// A scene of the markers (objects named and identified by their id) and one object "Decor" at
// `position` with the components given as a JSON list text.
std::string decorScene(const std::string& componentsJson, const std::vector<Marker>& markers = {},
                       engine::Vec3 position = {});

// Whether a message of that level containing the text was logged.
bool loggedContaining(std::string_view text, engine::LogLevel level);

// "[\"#a\", \"#b\"]" for the markers' ids.
std::string referenceList(const std::vector<Marker>& markers);

class DecorTest : public hogtest::GameSceneHarness {
protected:
    engine::GameObject& decor() const { return *find("Decor"); }
    engine::Vec3 decorPosition() const { return decor().position(); }
    // Steps until the predicate holds or the seconds run out; the seconds it took, or -1.
    template <class Predicate>
    float secondsUntil(Predicate holds, float limitSeconds) {
        for (float elapsed = 0; elapsed <= limitSeconds; elapsed += hogtest::kStep) {
            if (holds()) return elapsed;
            step();
        }
        return -1;
    }
};

}  // namespace decortest
