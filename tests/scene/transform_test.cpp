/*
 * Checks that an object's world position, rotation and scale follow changes made to it or to an
 * ancestor, and that its version number tells of them. A small family is loaded, the child's world
 * values are read once, a change is applied, and the values are read again. The second test covers
 * the other side: setting a value to what it already is, or moving an unrelated object, must leave
 * the version alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scene_harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Grand at (10, 0) holds Parent at (0, 5) scaled 2, which holds Child at (1, 0): the child
// stands at (12, 5). Other, at (100, 100), is somewhere else to move things to.
class TransformTest : public hogtest::SceneHarness {
public:
    // Public so that the change functions in the table can reach objects through it. The name must
    // exist, since the pointer is dereferenced unchecked.
    GameObject& get(const char* name) { return *find(name); }

protected:
    void loadFamily() {
        loadScene(hogtest::sceneWith(R"([
          {"name": "Grand", "position": [10, 0], "children": [
            {"name": "Parent", "position": [0, 5], "scale": [2, 2], "children": [
              {"name": "Child", "position": [1, 0]}]}]},
          {"name": "Other", "position": [100, 100]}
        ])"));
    }
};

// Every case reads the child's world transform before the change, so a cached one that the
// change failed to invalidate would show.
TEST_F(TransformTest, WorldTransformFollowsEveryChangeOfTheObjectOrAboveIt) {
    using Change = std::function<void(TransformTest&)>;
    // The last three members are the child's world values after the change. For the grandparent's
    // quarter turn, the child's offset (2, 5) from Grand becomes (-5, 2), and adding (10, 0) gives
    // (5, 2).
    struct Case {
        const char* change;
        Change apply;
        Vec2 position;
        float degrees;
        Vec2 scale;
    } cases[] = {
        {"grandparent moved",
         [](auto& t) {
             t.get("Grand").setLocalPosition({20, 0});
         },
         {22, 5},
         0,
         {2, 2}},
        {"grandparent moved twice before a read",
         [](auto& t) {
             t.get("Grand").setLocalPosition({20, 0});
             // The second move comes while the first is still unread, so the change must get
             // through although the child's values were already out of date.
             t.get("Grand").setLocalPosition({30, 0});
         },
         {32, 5},
         0,
         {2, 2}},
        {"grandparent rotated",
         [](auto& t) { t.get("Grand").setLocalRotation(90); },
         {5, 2},
         90,
         {2, 2}},
        {"parent scaled",
         [](auto& t) {
             // The child's (1, 0) is now stretched to (3, 0), so x is 10 + 3 = 13 while y stays 5.
             t.get("Parent").setLocalScale({3, 1});
         },
         {13, 5},
         0,
         {3, 1}},
        {"child moved, then its grandparent",
         [](auto& t) {
             // Under the scale of 2 this (0, 1) counts as (0, 2). With Parent at (0, 5) and Grand
             // moved to (20, 0), the child ends at (20, 7).
             t.get("Child").setLocalPosition({0, 1});
             t.get("Grand").setLocalPosition({20, 0});
         },
         {20, 7},
         0,
         {2, 2}},
        {"reparented",
         [](auto& t) { t.get("Child").setParent(&t.get("Other")); },
         {101, 100},
         0,
         {1, 1}},
        {"reparented keeping its place",
         [](auto& t) { t.get("Child").setParent(&t.get("Other"), true); },
         {12, 5},
         0,
         {2, 2}},
        {"made a root", [](auto& t) { t.get("Child").setParent(nullptr); }, {1, 0}, 0, {1, 1}},
        {"parent reparented",
         [](auto& t) { t.get("Parent").setParent(&t.get("Other")); },
         {102, 105},
         0,
         {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a newly loaded family, so no change carries over to the next one.
        // Objects must be looked up after this call, because it replaces the earlier ones.
        loadFamily();
        GameObject& child = get("Child");
        ASSERT_EQ(child.position().xy(), (Vec2{12, 5}));
        // Taken after the read above, so reading the position cannot be what makes the number
        // differ.
        const uint64_t before = child.transformVersion();
        c.apply(*this);
        // Holds for the case that keeps its place as well: the version must move on although the
        // world position is the same as before.
        EXPECT_NE(child.transformVersion(), before);
        EXPECT_NEAR(child.position().x, c.position.x, 1e-4f);
        EXPECT_NEAR(child.position().y, c.position.y, 1e-4f);
        EXPECT_NEAR(child.rotation(), c.degrees, 1e-4f);
        EXPECT_NEAR(child.lossyScale().x, c.scale.x, 1e-6f);
        EXPECT_NEAR(child.lossyScale().y, c.scale.y, 1e-6f);
        // Going to world space and back must return the starting point, which would fail if only
        // one of the two directions followed the change.
        const Vec2 back = child.inverseTransformPoint(child.transformPoint({0.5f, -2}));
        EXPECT_NEAR(back.x, 0.5f, 1e-4f);
        EXPECT_NEAR(back.y, -2, 1e-4f);
    }
}

TEST_F(TransformTest, VersionStaysWhileNothingAboutTheObjectChanges) {
    loadFamily();
    GameObject& child = get("Child");
    GameObject& grand = get("Grand");
    const uint64_t version = child.transformVersion();
    // The setters below are called with the present values, so they must notice that nothing
    // differs and leave the version as it is.
    child.setLocalPosition(child.localPosition());
    child.setLocalRotation(child.localRotation());
    child.setLocalScale(child.localScale());
    child.setParent(child.parent());
    // This one sets the world position of an ancestor to its own value, so the child below must
    // not be marked as changed either.
    grand.setPosition(grand.position());
    get("Other").setLocalPosition({0, 0});  // not an ancestor
    child.position();
    EXPECT_EQ(child.transformVersion(), version);
    EXPECT_EQ(child.position().xy(), (Vec2{12, 5}));

    // A real change, even of one degree on the topmost object, must still move the version.
    // Without this check a version that stood still for good would pass.
    grand.setLocalRotation(1);
    EXPECT_NE(child.transformVersion(), version);
}

}  // namespace
