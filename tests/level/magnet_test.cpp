// The magnet through a small level scene: what it catches, the pull, the fade, the collections
// and the popup when it catches nothing.
#include "game/level/Magnet.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/settable_device.h"
#include "game/level/CrossPosition.h"
#include "game/level/NoObjectFoundMagnet.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/level/level_scene.h"

namespace hogtest {
namespace {

using engine::Vec2;
using nlohmann::json;

// The template stays inactive and tests spawn copies of it. The negative force pulls toward the
// centre, the radius of 200 reaches far beyond the 32 x 18 background, and the trigger flag keeps
// the circle from pushing objects away. The effector starts disabled, so nothing is pulled before
// the magnet turns it on.
json magnetTemplate() {
    json pull = {{"name", "Pull"},
                 {"id", "magnetPull"},
                 {"components",
                  {{{"type", "CircleCollider2D"}, {"radius", 200}, {"isTrigger", true}},
                   {{"type", "PointEffector2D"},
                    {"enabled", false},
                    {"forceMagnitude", -40},
                    {"drag", 3}}}}};
    return {{"name", "Magnet"},
            {"active", false},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "object.png"}},
              {{"type", "Magnet"},
               {"pointEffector2D", "#magnetPull"},
               {"whatIsObjects", 1 << kObjectLayer}}}},
            {"children", {pull}}};
}

// The box starts inactive, and find() does not return inactive objects, which is what popupShown()
// relies on.
json popup() {
    return {{"name", "Popup"},
            {"components", {{{"type", "NoObjectFoundMagnet"}, {"popupMagnet", "#cam"}}}},
            {"children", {{{"name", "EmptyMagnetBox"}, {"active", false}}}}};
}

// Makes one group per object, so object i belongs to card i as long as the names differ. The names
// are copied before the list is moved into the scene.
LevelScene withObjects(std::vector<PlacedObject> objects) {
    std::vector<std::string> groups;
    for (const auto& o : objects) groups.push_back(o.group);
    LevelScene scene(groups, std::move(objects));
    scene.tapHandler().with(magnetTemplate()).with(popup());
    return scene;
}

// Two more than the magnet takes, so the limit of three shows. All lie within 4.2 units of the
// origin, where the magnet is spawned.
const std::vector<PlacedObject> kFiveObjects = {
    {"A", {-4, 0}}, {"B", {-2, 2}}, {"C", {2, 2}}, {"D", {4, -1}}, {"E", {0, -3}}};

class MagnetTest : public LevelTest {
protected:
    void load(std::vector<PlacedObject> objects) {
        loadLevel(withObjects(std::move(objects)));
        step(2);
        // The argument true includes inactive objects, without which the template would not be
        // found. The lookup comes before any spawn, while the template is the only Magnet in the
        // scene.
        magnetTemplateObject = &rt->findObjectOfType<game::Magnet>(true)->gameObject();
    }
    // As the HUD spawns one: at the screen centre, flags set, activated at once.
    game::Magnet& spawn() {
        // The HUD must hold the magnet before ActivateMagnet() is called on it. The returned
        // reference ends with the magnet, about 3.5 seconds after activation, so later checks go
        // through hud().magnetScript.
        game::Magnet* magnet = game::Magnet::spawn(*magnetTemplateObject, {0, 0, 0});
        hud().magnetScript = magnet;
        hud().isMagnetActive = hud().isMagnetUsed = true;
        hud().ActivateMagnet();
        return *magnet;
    }
    // Each object's list index serves as its save index, so pass the same list, in the same order,
    // that load() received.
    size_t foundCount(const std::vector<PlacedObject>& objects) const {
        size_t n = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            n += found(objects[i].group, std::to_string(i)) ? 1 : 0;
        return n;
    }
    bool popupShown() const { return find("EmptyMagnetBox") != nullptr; }
    engine::GameObject* magnetTemplateObject = nullptr;
};

TEST_F(MagnetTest, FiveUnfoundObjectsGiveExactlyThreeFindsPulledInThenCollected) {
    load(kFiveObjects);
    // Switched off first so that the next check proves the activation switched it on.
    game::ZoomAndPan::instance->canMove = false;
    game::Magnet& magnet = spawn();
    EXPECT_TRUE(game::ZoomAndPan::instance->canMove) << "the camera can be dragged meanwhile";
    ASSERT_EQ(magnet.objects.size(), 3u);
    std::vector<engine::Ref<engine::GameObject>> caught;
    std::vector<float> startDistance;
    for (const auto& o : magnet.objects) {
        caught.emplace_back(&o->gameObject());
        // The scene gives hidden objects no rigid body, so one found here was added by the magnet.
        EXPECT_NE(o->gameObject().getComponent<engine::Rigidbody2D>(), nullptr);
        // The magnet sits at the origin, so the length of a position is its distance from the
        // magnet.
        startDistance.push_back(o->gameObject().position().xy().length());
    }
    // Still inside the three-second pull. An object that started 4 units away must now be closer
    // than 2.
    stepSeconds(2);
    for (size_t i = 0; i < caught.size(); ++i)
        EXPECT_LT(caught[i]->position().xy().length(), startDistance[i] * 0.5f) << i;
    EXPECT_EQ(foundCount(kFiveObjects), 0u) << "nothing is collected while the magnet pulls";
    EXPECT_TRUE(hud().isMagnetActive);

    // 2 + 1.6 = 3.6 seconds, just beyond the 3 seconds of pull and 0.5 of fade.
    stepSeconds(1.6f);  // past the pull and the half-second fade
    EXPECT_FALSE(hud().magnetScript) << "the magnet removes itself";
    EXPECT_FALSE(hud().isMagnetActive);
    EXPECT_FALSE(hud().isMagnetUsed);
    EXPECT_EQ(foundCount(kFiveObjects), 3u);
    EXPECT_FALSE(popupShown());
    stepSeconds(3);  // the flights land on the cards
    EXPECT_EQ(objectsLeft(), 2u);
    EXPECT_EQ(hud().countProgressBar, 3);
}

// Each collection vibrates once, so the vibrations count the collections.
TEST_F(MagnetTest, AnObjectTappedWhileThePullLastsIsCollectedOnce) {
    // setDevice takes ownership, so the reference is taken before the move. The device is
    // installed before the level loads, so that no vibration is missed.
    auto owned = std::make_unique<engine::SettableDevice>();
    engine::SettableDevice& device = *owned;
    engine::setDevice(std::move(owned));
    load(kFiveObjects);
    game::Magnet& magnet = spawn();
    // Half a second before the pull ends, so the tapped object is still in the magnet's list when
    // the magnet collects.
    stepSeconds(2.5f);
    engine::GameObject& tapped = magnet.objects.front()->gameObject();
    // A found object is marked by its disabled collider, so it is switched off before
    // CollectObject, as a tap would do. Collecting it again at the end of the pull would give four
    // vibrations instead of three.
    tapped.getComponent<engine::Collider2D>()->setEnabled(false);
    game::CrossPosition::instance->CollectObject(tapped);
    stepSeconds(5);
    EXPECT_EQ(device.vibrations.size(), 3u);
    EXPECT_EQ(hud().countProgressBar, 3);
    EXPECT_EQ(objectsLeft(), 2u);
}

TEST_F(MagnetTest, TheMagnetJumpsToATenthMoreThenShrinksAndFades) {
    load(kFiveObjects);
    game::Magnet& magnet = spawn();
    // The Ref turns empty when the object is destroyed, so the ASSERT_TRUE checks stop the test
    // before a dead object is read.
    engine::Ref<engine::GameObject> object = &magnet.gameObject();
    // One frame past the pull, when the fade has just begun and the scale is at its peak of about
    // 1.2.
    stepSeconds(3.0f + kStep);
    ASSERT_TRUE(object);
    EXPECT_NEAR(object->localScale().x, 1.2f, 0.05f);
    // Halfway through the half-second fade: 1.2 x 0.5 = 0.6 for the scale and 0.5 for the alpha.
    stepSeconds(0.25f);
    ASSERT_TRUE(object);
    EXPECT_NEAR(object->localScale().x, 0.6f, 0.06f);
    EXPECT_NEAR(magnet.spriteRenderer->color.a, 0.5f, 0.06f);
}

TEST_F(MagnetTest, WithNoUnfoundObjectThePopupShowsForThreeSecondsAndTheMagnetStillGoes) {
    load({});
    spawn();
    // The checks fall 3.1, 3.6 and 6.1 seconds after the spawn: popup up, magnet gone after its
    // fade, and popup gone three seconds after it was first seen.
    stepSeconds(3.1f);
    EXPECT_TRUE(popupShown());
    stepSeconds(0.5f);
    EXPECT_FALSE(hud().magnetScript);
    EXPECT_FALSE(hud().isMagnetActive);
    stepSeconds(2.5f);
    EXPECT_FALSE(popupShown());
}

TEST_F(MagnetTest, FoundObjectsAreNotCaught) {
    load(kFiveObjects);
    // Three found by taps already: their colliders are off.
    for (const char* name : {"A", "B", "C"}) {
        engine::GameObject* object = find(name);
        object->getComponent<engine::Collider2D>()->setEnabled(false);
    }
    game::Magnet& magnet = spawn();
    // Two is below the limit of three, so both remaining objects are caught. Either order is
    // accepted.
    ASSERT_EQ(magnet.objects.size(), 2u);
    for (const auto& o : magnet.objects)
        EXPECT_TRUE(o->gameObject().name() == "D" || o->gameObject().name() == "E");
}

// Only when the spawner leaves it inactive: a tap on the scene moves it, a drag of the camera
// does not.
TEST_F(MagnetTest, BeforeActivationATapMovesTheMagnetAndADragDoesNot) {
    load(kFiveObjects);
    // Spawned directly because the fixture's spawn() would activate it at once.
    game::Magnet& magnet = *game::Magnet::spawn(*magnetTemplateObject, {0, 0, 0});
    step();
    // worldToScreenPoint measures y from the bottom and the input queue from the top, so y is
    // flipped: on a 720-pixel screen, 700 becomes 20.
    auto screenOf = [](Vec2 world) {
        const Vec2 s = engine::Camera::main()->worldToScreenPoint(world);
        return Vec2{s.x, static_cast<float>(engine::Screen::height()) - s.y};
    };
    const Vec2 spot{1, -1};
    // Press and release at one point, in separate frames, make a tap.
    engine::Input::queueMouseDown(screenOf(spot));
    step();
    engine::Input::queueMouseUp(screenOf(spot));
    step();
    EXPECT_EQ(magnet.gameObject().position().xy(), spot);
    EXPECT_EQ(magnet.magnetPos.xy(), spot);

    // The press lands one unit from object A, well outside its 0.2 radius.
    engine::Input::queueMouseDown(screenOf({-3, 0}));
    step();
    // Ten moves of 0.3 units take the pointer from x = -3 to 0. screenOf reads the camera anew
    // each time, so camera movement from earlier frames enters the next point.
    for (int i = 1; i <= 10; ++i) {
        engine::Input::queueMouseMove(screenOf({-3.0f + 0.3f * static_cast<float>(i), 0}));
        step();
    }
    engine::Input::queueMouseUp(screenOf({0, 0}));
    step();
    EXPECT_EQ(magnet.gameObject().position().xy(), spot) << "the drag moved the camera only";
    EXPECT_FALSE(magnet.isActivated);
}

// The holder carries the animator and the collider; the object is its first child.
TEST_F(MagnetTest, AnObjectInAnAnimatedHolderOpensAndLandsOnItsOwnCard) {
    // Group B has a card but no placed object. The holder supplies its object by hand, with
    // indexNo "1" following obj0.
    loadLevel(LevelScene({"A", "B"}, {{"A", {-4, 0}}})
                  .tapHandler()
                  .with(magnetTemplate())
                  .with(popup())
                  .with({{"name", "B Holder"},
                         {"layer", kObjectLayer},
                         {"position", {2, 1}},
                         {"components",
                          {{{"type", "Animator"}},
                           {{"type", "CircleCollider2D"}, {"radius", kObjectRadius}}}},
                         {"children",
                          {{{"name", "B"},
                            {"components",
                             {{{"type", "SpriteRenderer"}, {"sprite", "object.png"}},
                              {{"type", "HiddenObjects"},
                               {"item", "#card1"},
                               {"animated", true},
                               {"indexNo", "1"}}}}}}}}));
    step(2);
    magnetTemplateObject = &rt->findObjectOfType<game::Magnet>(true)->gameObject();
    ASSERT_EQ(spawn().objects.size(), 2u);
    // Past pull and fade: A is recorded at once, while B waits for its holder to open and is
    // recorded within the next second.
    stepSeconds(3.6f);
    EXPECT_TRUE(found("A", "0"));
    EXPECT_FALSE(found("B", "1")) << "the holder is still opening";
    stepSeconds(1);
    EXPECT_TRUE(found("B", "1"));
    stepSeconds(3);
    EXPECT_EQ(find("B Holder"), nullptr) << "landed, counted and removed";
    // The 5 is the card's maxSize.
    EXPECT_EQ(cardText("B"), "1 / 5");
}

}  // namespace
}  // namespace hogtest
