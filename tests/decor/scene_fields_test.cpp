// Every decoration loads from a scene file under its type name with the fields docs/decor.md
// lists, so the level generator can write them.
#include <gtest/gtest.h>

#include <string>

#include "tests/decor/decor_scene.h"

namespace {

struct TypeCase {
    const char* type;
    // Appended straight after the type's closing quote, so it begins with a comma, or is empty for
    // a type without fields. "%P" marks the place of the marker references.
    const char* fields;  // JSON members after "type"
};

// The items of a JSON list without its brackets; they name the two markers that the test puts into
// the scene.
constexpr const char* kPoints = R"("#a", "#b")";

class SceneFieldsTest : public decortest::DecorTest,
                        public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SceneFieldsTest, LoadsWithItsFieldsAndRunsAFewFrames) {
    std::string fields = GetParam().fields;
    // Puts the references in place of each "%P", whose length is 2. The search starts over from
    // the front every time and still ends, because the inserted text contains no "%P".
    for (size_t at = fields.find("%P"); at != std::string::npos; at = fields.find("%P"))
        fields.replace(at, 2, kPoints);
    // The renderer and the animator precede the decoration in every case, so a type that looks for
    // one on its own object finds it. That object has the id "decor", which is what "#decor" in
    // the fields refers to.
    loadScene(
        decortest::decorScene(R"([{"type": "SpriteRenderer"}, {"type": "Animator"}, {"type": ")" +
                                  std::string(GetParam().type) + "\"" + fields + "}]",
                              {{"a", {0, 0, 0}}, {"b", {1, 0, 0}}}));
    // Ten steps take the component past its start and through its first updates, where a field
    // that failed to arrive, such as an empty marker list, can show up as a logged error.
    step(10);
    // One entry at error level fails the case and prints its message, whereas warnings are let
    // through.
    for (const auto& entry : engine::Log::entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
}

// A row passes its type's own field names, which differ in spelling and case, such as "points" and
// "Points". Text with a leading # is an object reference in "#decor" but a colour in "#ffffff",
// and a colour may also be four numbers. The type doubles as the test's name, so it must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Decorations, SceneFieldsTest,
    ::testing::Values(
        TypeCase{"BusPathFollow", R"(, "points": [%P], "moveSpeed": 1, "delayTime": 1)"},
        TypeCase{"FishPathFollow", R"(, "points": [%P], "moveSpeed": 1, "delayTime": 1)"},
        TypeCase{"Koi_Pathfollow", R"(, "points": [%P], "moveSpeed": 1, "delayTime": 1)"},
        TypeCase{"RickyMoty", R"(, "points": [%P], "moveSpeed": 1, "delayTime": 1)"},
        TypeCase{"pathfollow",
                 R"(, "Points": [%P], "moveSpeed": 1, "MinDelayTime": 1, "MaxDelayTime": 2)"},
        TypeCase{"Path_Follow_VollyBall",
                 R"(, "Points": [%P], "moveSpeed": 1, "MinDelayTime": 1, "MaxDelayTime": 2)"},
        TypeCase{"carPathFollow", R"(, "Points": [%P], "moveSpeed": 1, "delayTime": 3)"},
        TypeCase{"HorsePathFollow", R"(, "pathPoints": [%P], "speed": 1, "loop": true)"},
        TypeCase{"SpriteFollow", R"(, "points": [%P], "speed": 1)"},
        TypeCase{"pathfollow1", R"(, "Points": [%P], "moveSpeed": 1)"},
        TypeCase{"PirateWalk", R"(, "Points": [%P], "moveSpeed": 1, "animator": "#decor")"},
        TypeCase{"TicketCollector", R"(, "point1": "#a", "point2": "#b", "speed": 1)"},
        TypeCase{"Swimming", R"(, "point0": "#a", "point1": "#b", "speed": 1)"},
        TypeCase{"ForwardReverseMovement",
                 R"(, "point0": "#a", "point1": "#b", "speed": 1, "delayTime": 1)"},
        TypeCase{"LineMovementCode",
                 R"(, "point0": "#a", "point1": "#b", "spritePrefab": "Car", "speed": 1)"},
        TypeCase{"RandomMovement",
                 R"(, "moveableAreaWidth": 2, "moveableAreaHeight": 1, "moveSpeed": 1)"},
        TypeCase{"PendulumMovement", R"(, "pivotPoint": "#a", "swingSpeed": 1, "swingAngle": 20)"},
        TypeCase{"FerrisWheel", R"(, "radius": 3, "rotationSpeed": 5)"}, TypeCase{"Cabin", ""},
        TypeCase{"SpriteMovement", R"(, "sprites": ["#a"], "moveDistance": 1)"},
        TypeCase{"DanceAnimationController",
                 R"(, "danceFrames": ["x", "y"], "frameDuration": 0.2)"},
        TypeCase{"SpriteScaleFlipper", R"(, "flipInterval": 0.5)"},
        TypeCase{"JellyAnimation", R"(, "frequency": 2, "amplitude": 0.1, "movementRange": 0.1)"},
        TypeCase{"SunGlareAnimation",
                 R"(, "minOpacity": 0.1, "maxOpacity": 0.9, "changeInterval": 1)"},
        TypeCase{"Tree2DA", R"(, "moveSpeed": 0.2, "moveDistance": 0.2)"},
        TypeCase{"EyePupilController", R"(, "moveRadius": 0.2, "moveSpeed": 1)"},
        TypeCase{"NeonGlowEffect",
                 R"(, "glowSpeed": 1, "blinkInterval": 0.5, "lightIntensity": 2)"},
        TypeCase{"StageLightEffect",
                 R"(, "rotationSpeed": 10, "smoothness": 0.1, "smallRotationProbability": 0.1,
                    "fullRotationProbability": 0.05)"},
        TypeCase{"UniqueStageLightEffect",
                 R"(, "stageLightSprite": "#decor", "minColor": [1, 1, 1, 0.5],
                    "maxColor": "#ffffff", "speed": 1)"}),
    [](const auto& testCase) { return std::string(testCase.param.type); });

}  // namespace
