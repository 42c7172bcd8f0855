/*
 * Loads scenes from JSON text and checks either the live objects that result or the message logged
 * when the text is refused. One component with a field of each kind under test is registered by
 * name, so scene text can ask for it. Good texts go through the harness, while doubtful ones
 * become the only entry of the build list and are loaded at once. The error tests load a good
 * scene first and read the newest log entry right after the failed load, so that order matters.
 */
#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

// A plain record, not a component, read through its own non-virtual reflect. The strings given to
// field() are the JSON member names, which is why "nam" is refused in the "nested" case.
struct Slot {
    std::string name;
    int count = 0;
    Ref<GameObject> target;
    void reflect(Fields& f) { f.field("name", name).field("count", count).field("target", target); }
};

class Everything : public Component {
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string text;
    Vec2 v2;
    Vec3 v3;
    Color color;
    Ref<GameObject> object;
    Ref<Everything> component;
    std::vector<Ref<GameObject>> objects;
    std::vector<Slot> slots;
    // A member is read from scene text only if it is listed here, under the key given as the
    // string. A key that is not listed, such as "speed" in the "field" case, fails the load.
    void reflect(Fields& fields) override {
        fields.field("i", i).field("f", f).field("b", b).field("text", text).field("v2", v2);
        fields.field("v3", v3).field("color", color).field("object", object);
        fields.field("component", component).field("objects", objects).field("slots", slots);
    }
};

class SceneLoad : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Must come before any load that names the type; otherwise "Everything" would be refused
        // as "Nope" is.
        ComponentRegistry::add<Everything>("Everything");
    }
    // The scene's own name is a JSON value, so that its kind can be wrong.
    bool tryLoad(const std::string& objects, const std::string& nameJson = "\"Bad\"") {
        // Both arguments are spliced in unescaped, so they must be JSON themselves: the default
        // name carries its own quotes, and a cut-off object list gives a file that does not parse.
        const std::string text = R"({"name": )" + nameJson + R"(, "objects": )" + objects + "}";
        // Index 0 is this scene because the whole build list is replaced. The lambda holds its own
        // copy of the text, so it does not depend on the local variable. The label "bad.json" is
        // what the error tests look for in the log.
        rt->scenes().setBuildList(
            {{"Scenes/Bad", [text] {
                  return std::optional<SceneSource>(SceneSource{"bad.json", text, nullptr});
              }}});
        return rt->scenes().loadSceneNow(0);
    }
};

TEST_F(SceneLoad, EveryFieldKindIsReadFromTheFile) {
    // A refers to "#b" and "#eb", which come later in the text, so a reference cannot depend on
    // its target having been read already.
    loadScene(hogtest::sceneWith(R"([
      {"name": "A", "id": "a", "position": [1, 2], "rotation": 90, "scale": [2, 2],
       "components": [{"type": "Everything", "id": "ea", "i": 7, "f": 1.5, "b": true,
         "text": "{\"x\":1}", "v2": [1, 2], "v3": [1, 2, 3], "color": "#ff000080",
         "object": "#b", "component": "#eb", "objects": ["#a", "#b", null],
         "slots": [{"name": "Bell", "count": 5, "target": "#b"}]}],
       "children": [{"name": "Child", "position": [1, 0]}]},
      {"name": "B", "id": "b", "components": [{"type": "Everything", "id": "eb"}]}
    ])"));
    auto* e = findComponent<Everything>("A");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->i, 7);
    EXPECT_FLOAT_EQ(e->f, 1.5f);
    EXPECT_TRUE(e->b);
    EXPECT_EQ(e->text, "{\"x\":1}");
    EXPECT_EQ(e->v3, (Vec3{1, 2, 3}));
    // The last two of the eight hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(e->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(e->object.get(), find("B"));
    EXPECT_EQ(e->component.get(), findComponent<Everything>("B"));
    // The null entry keeps its place as an empty reference instead of being dropped, so the size
    // is 3.
    ASSERT_EQ(e->objects.size(), 3u);
    EXPECT_EQ(e->objects[0].get(), find("A"));
    EXPECT_FALSE(e->objects[2]);
    ASSERT_EQ(e->slots.size(), 1u);
    EXPECT_EQ(e->slots[0].target.get(), find("B"));
    // A child one unit right of a parent turned by 90 degrees and scaled 2 sits two units up.
    Vec3 p = find("A")->findChild("Child")->position();
    // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by the
    // parent's (1, 2), giving (1, 4).
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
}

// The message is a fragment searched for in the log line, so it may leave out the file or the
// object. The first member becomes the test's name and must be unique, with letters, digits and
// underscores only.
struct BadCase {
    const char* what;
    const char* objects;
    const char* message;
};

// The fixture already brings in testing::Test through SceneLoad, so only the parameter interface
// is added; TestWithParam would bring in a second Test base.
class SceneLoadErrors : public SceneLoad, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneLoadErrors, AreLoggedWithTheFileAndTheObjectAndLeaveTheSceneAlone) {
    loadScene(hogtest::sceneWith(R"([{"name": "Keep"}])"));
    EXPECT_FALSE(tryLoad(GetParam().objects));
    std::string last = Log::entries().back().message;
    EXPECT_NE(last.find("bad.json"), std::string::npos) << last;
    EXPECT_NE(last.find(GetParam().message), std::string::npos) << last;
    EXPECT_NE(find("Keep"), nullptr);
    // Several cases hold a valid "Everything" before the bad value, so this shows that no
    // half-built component of the refused scene remains.
    EXPECT_EQ(rt->findObjectOfType<Everything>(), nullptr);
}

// Numeric cases sit just outside their range: layers 32 and -1 around 0 to 31, 1e10 above the
// largest int, -1e39 below the lowest float of about -3.4e38. An error names the innermost object
// with a usable name, so "nested" reports X while "nameNotText" reports the parent P.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadErrors,
    ::testing::Values(
        BadCase{"type", R"([{"name": "X", "components": [{"type": "Nope"}]}])",
                "object 'X': unknown component type 'Nope'"},
        BadCase{"field", R"([{"name": "X", "components": [{"type": "Everything", "speed": 1}]}])",
                "object 'X', component 'Everything': unknown field 'speed'"},
        BadCase{"ref",
                R"([{"name": "X", "components": [{"type": "Everything", "object": "#nobody"}]}])",
                "unknown reference '#nobody'"},
        BadCase{"kind", R"([{"name": "X", "components": [{"type": "Everything", "i": "seven"}]}])",
                "field 'i' must be a number"},
        BadCase{
            "nested",
            R"([{"name": "P", "children": [{"name": "X", "components": [{"type": "Everything", "slots": [{"nam": "a"}]}]}]}])",
            "object 'X', component 'Everything': field 'slots' has no member 'nam'"},
        BadCase{"json", R"([{"name": )", "parse error"},
        BadCase{"nameNotText", R"([{"name": "P", "children": [{"name": 7}]}])",
                "object 'P': an object without a text \"name\""},
        BadCase{"idTwice", R"([{"name": "X", "id": "a"}, {"name": "Y", "id": "a"}])",
                "duplicate id 'a' (object 'Y')"},
        BadCase{"objectIdNumber", R"([{"name": "X", "id": 5}])",
                "object 'X': field 'id' must be a text"},
        BadCase{"componentIdFalse",
                R"([{"name": "X", "components": [{"type": "Everything", "id": false}]}])",
                "object 'X', component 'Everything': field 'id' must be a text"},
        BadCase{"componentIdList",
                R"([{"name": "X", "components": [{"type": "Everything", "id": ["a"]}]}])",
                "field 'id' must be a text"},
        BadCase{"typeNotText", R"([{"name": "X", "components": [{"type": {}}]}])",
                "object 'X': a component without a text \"type\""},
        BadCase{"layerAbove", R"([{"name": "X", "layer": 32}])",
                "object 'X': field 'layer' must be a whole number from 0 to 31"},
        BadCase{"layerBelow", R"([{"name": "X", "layer": -1}])",
                "field 'layer' must be a whole number from 0 to 31"},
        BadCase{"intTooLarge",
                R"([{"name": "X", "components": [{"type": "Everything", "i": 1e10}]}])",
                "field 'i' must be a whole number from -2147483648 to 2147483647"},
        BadCase{"intFraction",
                R"([{"name": "X", "components": [{"type": "Everything", "i": 2.5}]}])",
                "field 'i' must be a whole number"},
        BadCase{"floatTooLarge",
                R"([{"name": "X", "components": [{"type": "Everything", "f": -1e39}]}])",
                "field 'f' must be a number from"},
        BadCase{"positionTooLarge", R"([{"name": "X", "position": [1e308, 0]}])",
                "field 'position' must be a list of numbers that fit a float"},
        BadCase{
            "colourTooLarge",
            R"([{"name": "X", "components": [{"type": "Everything", "color": [1e300, 0, 0]}]}])",
            "field 'color' must be a colour"},
        BadCase{"colourNotHex",
                R"([{"name": "X", "components": [{"type": "Everything", "color": "#-12345"}]}])",
                "field 'color' must be a colour"},
        BadCase{"recordNamesTheObject",
                R"([{"name": "X", "components": [{"type": "Everything", "slots": [7]}]}])",
                "object 'X', component 'Everything': field 'slots' must be an object"}),
    [](const auto& param) { return std::string(param.param.what); });

// Objects nested as children, `levels` deep.
std::string chainOfChildren(int levels) {
    // Each level adds one opening and its matching close, so two levels give [{"name": "N",
    // "children": [{"name": "N", "children": []}]}].
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "N", "children": [)";
        close += "]}";
    }
    return "[" + open + close + "]";
}

TEST_F(SceneLoad, SceneNameMustBeAText) {
    // The object list is valid, so the name, a list here, is the only possible cause of failure.
    EXPECT_FALSE(tryLoad(R"([{"name": "A"}])", R"(["Level"])"));
    EXPECT_NE(Log::entries().back().message.find("bad.json: the scene's \"name\" must be a text"),
              std::string::npos);
}

TEST_F(SceneLoad, ChildrenNestAtMostTheDepthCap) {
    EXPECT_TRUE(tryLoad(chainOfChildren(kMaxObjectDepth)));
    // One level past the cap must fail where the cap itself loads. The message below spells out
    // 256, so changing kMaxObjectDepth means changing that text too.
    EXPECT_FALSE(tryLoad(chainOfChildren(kMaxObjectDepth + 1)));
    const std::string last = Log::entries().back().message;
    EXPECT_NE(last.find("object 'N': children nest deeper than 256 levels"), std::string::npos)
        << last;
}

}  // namespace
