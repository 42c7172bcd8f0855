/*
 * Turns a finished level layout into the JSON scene and the animation controllers that go with it.
 * SceneWriter::run() walks the layout once, sorting sprites into decoys and hidden objects and
 * noting which object a tutorial should point at. It then expands the HUD template with the ids
 * collected, merges the template's fields into the hidden objects, adds the tutorials to the
 * camera and canvas, and assembles the scene. These steps build on each other's results, so their
 * order matters. Objects refer to one another by "#" plus an id, and the ids are derived from
 * counters or indices.
 */
#include "tools/levelgen/level_scene_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "game/level/TrayLayout.h"
#include "tools/levelgen/card_animation.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/holder_animation.h"
#include "tools/levelgen/hud_template.h"
#include "tools/levelgen/prng.h"
#include "tools/levelgen/tutorial_overlays.h"

namespace levelgen {

namespace {

using nlohmann::json;

// Four decimals: a tenth of a picture pixel, and tidy files.
constexpr float kFollowerPause = 1;  // seconds a follower rests at each marker
constexpr float kWheelSpeed = 10;    // degrees per second

// Returns a double on purpose: 0.1f widened directly would be written as 0.10000000149, while
// rounding in double gives 0.1. As an example of the rounding, 1.23456 becomes 1.2346.
double tidy(float v) {
    return std::round(static_cast<double>(v) * 10000) / 10000;
}

json colour(const std::array<float, 4>& c) {
    return {tidy(c[0]), tidy(c[1]), tidy(c[2]), tidy(c[3])};
}

json spriteRenderer(const std::string& sprite, const SpriteInstance& s) {
    return {{"type", "SpriteRenderer"},  {"sprite", sprite},
            {"color", colour(s.tint)},   {"flipX", s.flipX},
            {"sortingLayer", "Default"}, {"sortingOrder", s.sortingOrder}};
}

// Collider points in the frame of the object that carries the collider: the sprite's own frame,
// or, for a holder, its child's rotation, scale and flip applied.
json polygonCollider(const std::vector<engine::Vec2>& outline, bool flipX, float rotation,
                     float scale) {
    // The points are flipped, then scaled, then rotated. The flip has to come before the rotation,
    // or a turned mirrored sprite gets a wrong outline. With a flip, scale 2 and rotation 90, the
    // point (1, 0) goes to (-1, 0), (-2, 0) and finally (0, -2).
    const float a = rotation * std::numbers::pi_v<float> / 180;
    json points = json::array();
    std::vector<engine::Vec2> ordered(outline);
    // Mirroring reverses the winding of the outline, and walking the points backwards restores it.
    if (flipX) std::reverse(ordered.begin(), ordered.end());  // keep counter-clockwise
    for (engine::Vec2 p : ordered) {
        if (flipX) p.x = -p.x;
        p = p * scale;
        points.push_back({tidy(p.x * std::cos(a) - p.y * std::sin(a)),
                          tidy(p.x * std::sin(a) + p.y * std::cos(a))});
    }
    return {{"type", "PolygonCollider2D"}, {"points", points}};
}

// Takes the object by value and returns it with its placement added. The scale is uniform, one
// number for both axes.
json transform(json object, engine::Vec2 position, float rotation, float scale) {
    object["position"] = {tidy(position.x), tidy(position.y)};
    object["rotation"] = tidy(rotation);
    object["scale"] = {tidy(scale), tidy(scale)};
    return object;
}

// Holds the state of writing one scene. It keeps a reference to the input, which must outlive it,
// and run() moves the result out, so an instance serves for a single run.
class SceneWriter {
public:
    // The generator's seed comes from the level's seed, so writing the same level again starts
    // from the same random state.
    explicit SceneWriter(const LevelSceneInput& in) : in_(in), rng_(in.level.seed ^ 0xA11A7EDULL) {}

    LevelScene run() {
        result_.controllers.emplace_back(kCardController, cardController());
        json decoys = json::array(), hidden = json::array();
        std::vector<std::string> refs;
        for (size_t i = 0; i < in_.layout.size(); ++i) {
            const SpriteInstance& s = in_.layout[i];
            if (!s.hidden()) {
                decoys.push_back(decoy(s));
                continue;
            }
            // The id counts hidden objects, not layout positions: if the layout holds a decoy, a
            // hidden sprite, a decoy and a hidden sprite, the hidden ones become obj0 and obj1.
            const std::string id = "obj" + std::to_string(refs.size());
            refs.push_back("#" + id);
            noteTutorialCandidate(i, id);
            hidden.push_back(s.animated ? holder(s, id) : plainObject(s, id));
        }
        // Needs the complete list of references, so it comes after the loop. The fields it returns
        // are then merged into the hidden objects, which must all exist by then.
        ExpandedHud hud = expandHud(in_.hudTemplate, hudValues(refs), in_.hudSource);
        mergeHiddenObjectFields(hidden, hud.hiddenObjectFields);
        json cameraObject = camera();
        // Edits the camera and the HUD in place, so it must run before both are copied into the
        // scene's object list below.
        addTutorials(cameraObject, hud.objects);

        json objects = json::array({cameraObject,
                                    background(),
                                    ground(),
                                    {{"name", "Decoys"}, {"children", decoys}},
                                    {{"name", "Hidden Objects"}, {"children", hidden}},
                                    decorations()});
        for (const auto& o : hud.objects) objects.push_back(o);
        result_.scene = {{"name", in_.level.sceneName()}, {"objects", objects}};
        // A member is not moved implicitly on return; without the move the whole scene would be
        // copied.
        return std::move(result_);
    }

private:
    // A variant stands in for its level, tutorials included: a new player may meet level 1's
    // variant first.
    bool firstLevel() const { return in_.level.number == 1; }
    bool animatedTutorialLevel() const { return in_.level.number == 2 || in_.level.number == 3; }

    // The first level's tutorial shows a plain object whose card the tray shows at rest, the one
    // least covered by what draws above it, and of those the nearest the view's centre at the
    // start; the animated-object tutorial the first animated holder.
    void noteTutorialCandidate(size_t index, const std::string& id) {
        const SpriteInstance& s = in_.layout[index];
        if (s.animated) {
            // Later animated objects are ignored. The holder's id is kept rather than the
            // object's, as the holder is what carries the animator and collider.
            if (animatedTarget_.empty()) animatedTarget_ = holderId(id);
            return;
        }
        const TutorialScore score{s.group >= game::tray::kRestingCards, coveringSprites(index),
                                  s.position.length()};
        // The comparison is strict, so of two equal scores the earlier in the layout stays.
        if (tutorialTarget_.empty() || score < tutorialTargetScore_) {
            tutorialTarget_ = id;
            tutorialTargetScore_ = score;
        }
    }

    // Sprites drawn above the object whose centres lie within about a sprite's size of its own.
    int coveringSprites(size_t index) const {
        // Counts decoys and hidden sprites alike, but not decorations, which are not in the
        // layout. It scans the whole layout for each plain hidden object.
        constexpr float kNear = 0.9f;  // world units
        int count = 0;
        for (size_t j = 0; j < in_.layout.size(); ++j)
            if (j != index && drawsAbove(in_.layout, j, index) &&
                engine::Vec2::distance(in_.layout[j].position, in_.layout[index].position) < kNear)
                ++count;
        return count;
    }

    void addTutorials(json& cameraObject, json& hudObjects) const {
        // ZoomAndPan is found by position, as the second component in camera(). Reordering that
        // list would write the tutorial fields into another component.
        json& zoom = cameraObject["components"][1];
        // One spotlight serves either tutorial, and no level number meets both conditions. It goes
        // before the tray, so the tray draws above it. A level in which no target was found gets
        // none.
        if ((firstLevel() && !tutorialTarget_.empty()) ||
            (animatedTutorialLevel() && !animatedTarget_.empty()))
            addToCanvas(hudObjects, tutorialSpotlight(), "tray");
        if (firstLevel() && !tutorialTarget_.empty()) {
            zoom["OnBoardObj"] = "#" + tutorialTarget_;
            addToCanvas(hudObjects, firstLevelTutorial());
            // Over the drawn cards only, not the tray's whole rectangle.
            if (json* viewport = findById(hudObjects, "trayViewport"))
                (*viewport)["children"].push_back(trayTouchArea());
        }
        // The target here is a holder, such as "#obj4Holder".
        if (animatedTutorialLevel() && !animatedTarget_.empty()) {
            zoom["animatedOnBoardObj"] = "#" + animatedTarget_;
            zoom["animatedOnBoardOverlay"] = std::string("#") + kAnimatedOverlayId;
            addToCanvas(hudObjects, animatedObjectOverlay());
        }
        // A booster's first use may come in any level. Under the empty magnet's message, the
        // found bubble, the offers and the level's end, which may open while an overlay shows.
        cameraObject["children"].push_back(magnetOverlayAnchor());
        addToCanvas(hudObjects, boosterTutorials(), "noObjectPopup");
    }

    // At the end of the canvas's children, or before the child with the id `before` if it has one.
    void addToCanvas(json& hudObjects, json object, const std::string& before = "") const {
        // Looked up afresh on each call, because inserting into a JSON array can move its elements
        // and leave an earlier pointer dangling.
        json* canvas = findById(hudObjects, "canvas");
        if (!canvas) throw ContentError(in_.hudSource + ": the HUD has no object with id canvas");
        json& children = (*canvas)["children"];
        auto at = children.end();
        // The check for an empty `before` matters: a child without an id reads as "" and would
        // match it. Only direct children of the canvas are searched, and when none matches the
        // object goes to the end. With children a, tray, b and `before` set to "tray", the result
        // is a, new, tray, b.
        if (!before.empty())
            at = std::find_if(children.begin(), children.end(),
                              [&](const json& child) { return child.value("id", "") == before; });
        children.insert(at, std::move(object));
    }

    // Searches depth first, a parent before its children, and returns the first match or null. It
    // compares ids of objects, not of their components. The pointer leads into the tree itself, so
    // the caller can edit through it.
    static json* findById(json& objects, const std::string& id) {
        for (auto& object : objects) {
            if (object.value("id", "") == id) return &object;
            if (object.contains("children"))
                if (json* found = findById(object["children"], id)) return found;
        }
        return nullptr;
    }

    // Shared by the tutorial's reference and by holder(), so the two cannot drift apart: "obj4"
    // gives "obj4Holder".
    static std::string holderId(const std::string& objectId) { return objectId + "Holder"; }

    // addTutorials() relies on ZoomAndPan being the second component. The camera starts at size
    // 7.2, equal to zoomOutMax. whatIsObject is a bit mask rather than a layer number, hence the
    // shift: layer 3 would give 8.
    static json camera() {
        return {{"name", "Main Camera"},
                {"id", "cam"},
                {"tag", "MainCamera"},
                {"position", {0, 0, -10}},
                {"components",
                 {{{"type", "Camera"}, {"orthographicSize", 7.2}},
                  {{"type", "ZoomAndPan"},
                   {"zoomOutMin", 5},
                   {"zoomOutMax", 7.2},
                   {"smoothness", 8},
                   {"backgroundSprite", "#background"},
                   {"magnifyEffect", "#lensTemplate"},
                   {"hintEffect", "#hintLensTemplate"},
                   {"whatIsObject", 1 << kHiddenObjectLayer}}}}};
    }

    json background() const {
        return transform({{"name", "Background"},
                          {"id", "background"},
                          {"components",
                           {{{"type", "SpriteRenderer"},
                             {"sprite", kBackgroundPicture},
                             {"sortingLayer", "Background"},
                             {"sortingOrder", 0}}}}},
                         {0, 0}, 0, in_.art.backgroundScale);
    }

    // Its own sprite, so the backdrop's bounds, which give the pan limits, stay the picture's.
    json ground() const {
        // Puts the ground's top edge on the backdrop's bottom edge, both being placed by their
        // centres. With heights of 14.4 and 2 the centre is at -(14.4 + 2) / 2 = -8.2, and the top
        // at -8.2 + 1 = -7.2, half the backdrop's height below zero.
        const float backgroundHeight = static_cast<float>(in_.art.background.height) /
                                       kPixelsPerUnit * in_.art.backgroundScale;
        const float groundHeight =
            static_cast<float>(in_.art.ground.height) / kPixelsPerUnit * in_.art.backgroundScale;
        return transform({{"name", "Ground"},
                          {"components",
                           {{{"type", "SpriteRenderer"},
                             {"sprite", kGroundPicture},
                             {"sortingLayer", "Background"},
                             {"sortingOrder", -1}}}}},
                         {0, -(backgroundHeight + groundHeight) / 2}, 0, in_.art.backgroundScale);
    }

    // Decoys get no id, layer or collider, since nothing refers to them and they are not meant to
    // be hit.
    json decoy(const SpriteInstance& s) const {
        return transform({{"name", "Decoy"}, {"components", {spriteRenderer(name(s), s)}}},
                         s.position, s.rotation, s.scale);
    }

    // Objects of one group share the group's card, so they all carry the same item reference.
    json hiddenObjects(bool animated, size_t group) const {
        return {{"type", "HiddenObjects"}, {"item", "#" + cardId(group)}, {"animated", animated}};
    }

    json plainObject(const SpriteInstance& s, const std::string& id) const {
        const auto g = static_cast<size_t>(s.group);
        // The collider is given rotation 0 and scale 1 because the object's own transform applies
        // both. The flip is still passed, as it is a flag of the sprite renderer that the
        // transform knows nothing of.
        return transform(
            {{"name", in_.level.groups[g].name},
             {"id", id},
             {"layer", kHiddenObjectLayer},
             {"components",
              {spriteRenderer(name(s), s), polygonCollider(in_.outlines[g], s.flipX, 0, 1),
               hiddenObjects(false, g)}}},
            s.position, s.rotation, s.scale);
    }

    // The holder carries the controller and the collider; the object is its first child.
    json holder(const SpriteInstance& s, const std::string& id) {
        const auto g = static_cast<size_t>(s.group);
        const std::string& groupName = in_.level.groups[g].name;
        // The same path names the controller in the result and in the holder's Animator, so the
        // two must stay equal. Holders are numbered from 0 in layout order.
        const std::string file = "anims/holder" + std::to_string(holders_++) + ".json";
        result_.controllers.emplace_back(file, holderController(groupName, rng_));
        // The child sits at the holder's origin and keeps the sprite's rotation and scale, while
        // the holder takes the position with rotation 0 and scale 1. That is why the holder's
        // collider has the rotation and scale worked into its points.
        json child =
            transform({{"name", groupName},
                       {"id", id},
                       {"layer", kHiddenObjectLayer},
                       {"components", {spriteRenderer(name(s), s), hiddenObjects(true, g)}}},
                      {0, 0}, s.rotation, s.scale);
        return transform({{"name", groupName + " Holder"},
                          {"id", holderId(id)},
                          {"layer", kHiddenObjectLayer},
                          {"components",
                           {{{"type", "Animator"}, {"controller", file}},
                            polygonCollider(in_.outlines[g], s.flipX, s.rotation, s.scale)}},
                          {"children", {child}}},
                         s.position, 0, 1);
    }

    json decorations() const {
        json children = json::array();
        // The index makes the ids unique: the first decoration is decor0, and its markers are
        // decor0point0, decor0point1 and so on.
        for (size_t i = 0; i < in_.decorations.size(); ++i)
            for (json& object : decorationObjects(in_.decorations[i], "decor" + std::to_string(i)))
                children.push_back(std::move(object));
        return {{"name", "Decorations"}, {"children", children}};
    }

    static json marker(const std::string& id, engine::Vec2 at) {
        return {{"name", "Point"}, {"id", id}, {"position", {tidy(at.x), tidy(at.y)}}};
    }

    // `order` is added to the sorting order common to decorations, so a part with 1 draws above
    // its own base with 0.
    json decorSprite(int sprite, bool flipX, int order) const {
        return {{"type", "SpriteRenderer"},
                {"sprite", in_.spriteNames[static_cast<size_t>(sprite)]},
                {"flipX", flipX},
                {"sortingLayer", "Default"},
                {"sortingOrder", kDecorSortingOrder + order}};
    }

    // The decoration's object, and before it the markers its path follows.
    std::vector<json> decorationObjects(const Decoration& d, const std::string& id) const {
        static const std::map<std::string, std::string> kFollowers = {{"bus", "BusPathFollow"},
                                                                      {"fish", "FishPathFollow"},
                                                                      {"koi", "Koi_Pathfollow"},
                                                                      {"rickshaw", "RickyMoty"}};
        const DecorSpec& spec = d.spec;
        std::vector<json> objects;
        json components = json::array({decorSprite(d.sprite, spec.mirrored, 0)});
        json children = json::array();
        const engine::Vec2 at = d.start;
        if (isPathKind(spec.kind)) {
            json points = json::array();
            // The numbers are a speed followed by x, y pairs: 2, -3, 1, 4, 1 means speed 2 from
            // (-3, 1) to (4, 1). A swimmer needs at least two pairs, as both points are read
            // below.
            for (size_t k = 1; k + 1 < spec.numbers.size(); k += 2) {
                const std::string markerId = id + "point" + std::to_string(points.size());
                objects.push_back(marker(markerId, {spec.numbers[k], spec.numbers[k + 1]}));
                points.push_back("#" + markerId);
            }
            const float speed = spec.numbers[0];
            if (spec.kind == "swim")
                components.push_back({{"type", "Swimming"},
                                      {"point0", points[0]},
                                      {"point1", points[1]},
                                      {"speed", tidy(speed)}});
            else
                components.push_back({{"type", kFollowers.at(spec.kind)},
                                      {"points", points},
                                      {"moveSpeed", tidy(speed)},
                                      {"delayTime", kFollowerPause}});
        } else if (spec.kind == "sway") {
            components.push_back({{"type", "Tree2DA"}, {"moveDistance", kSwayDistance}});
        } else if (spec.kind == "jelly") {
            components.push_back({{"type", "JellyAnimation"}});
        } else if (spec.kind == "neon") {
            components.push_back({{"type", "NeonGlowEffect"}});
        } else if (spec.kind == "sun") {
            children.push_back(
                {{"name", "Glare"},
                 {"components",
                  {decorSprite(d.extraSprite, false, 1), {{"type", "SunGlareAnimation"}}}}});
        } else if (spec.kind == "swing") {
            // The pivot is a separate object beside the decoration, at its starting place. As a
            // child it would move along with the thing that swings.
            objects.push_back(marker(id + "pivot", at));
            components.push_back(
                {{"type", "PendulumMovement"}, {"pivotPoint", "#" + id + "pivot"}});
        } else if (spec.kind == "wheel") {
            // Replaces the component list made above: the wheel itself is drawn with the extra
            // sprite, and the decoration's main sprite goes to the cabins.
            components = json::array({decorSprite(d.extraSprite, false, 0),
                                      {{"type", "FerrisWheel"}, {"rotationSpeed", kWheelSpeed}}});
            for (int c = 0; c < kWheelCabins; ++c) {
                const float a =
                    2 * std::numbers::pi_v<float> * static_cast<float>(c) / kWheelCabins;
                // Cabins are spaced evenly on a circle of radius numbers[0], starting at the right
                // and going counter-clockwise. With 8 cabins and radius 2, cabin 2 would be at (0,
                // 2). The places are in the wheel's frame, so objectScale applies to the radius as
                // well.
                const engine::Vec2 place = engine::Vec2{std::cos(a), std::sin(a)} * spec.numbers[0];
                children.push_back(
                    {{"name", "Cabin"},
                     {"position", {tidy(place.x), tidy(place.y)}},
                     {"components",
                      {decorSprite(d.sprite, spec.mirrored, 1), {{"type", "Cabin"}}}}});
            }
        } else if (spec.kind == "wander") {
            // Reads the third and fourth numbers, so at least four must be present.
            components.push_back({{"type", "RandomMovement"},
                                  {"moveableAreaWidth", tidy(spec.numbers[2])},
                                  {"moveableAreaHeight", tidy(spec.numbers[3])}});
        }
        // Added after its markers. A kind that matches no branch above ends up here as a plain
        // sprite.
        json object = transform({{"name", spec.kind}, {"id", id}, {"components", components}}, at,
                                0, d.objectScale);
        if (!children.empty()) object["children"] = children;
        objects.push_back(std::move(object));
        return objects;
    }

    // Recurses because an animated object is a child of its holder. update() overwrites, so a
    // template field with the same key as one set by hiddenObjects() wins.
    static void mergeHiddenObjectFields(json& objects, const json& fields) {
        for (auto& object : objects) {
            for (auto& component : object["components"])
                if (component["type"] == "HiddenObjects") component.update(fields);
            if (object.contains("children")) mergeHiddenObjectFields(object["children"], fields);
        }
    }

    HudValues hudValues(const std::vector<std::string>& refs) const {
        // Uses title(), not sceneName(), so a variant shows "Level 2" to the player while its
        // scene is named "Level 2.3".
        HudValues v{in_.level.title(),  in_.level.number, kObjectsPerGroup, {}, refs,
                    in_.levelThumbnails};
        // Relies on the sprite names beginning with one sprite per group, in the order of the
        // groups.
        for (size_t g = 0; g < in_.level.groups.size(); ++g)
            v.groups.push_back({in_.level.groups[g].name, in_.spriteNames[g]});
        return v;
    }

    const std::string& name(const SpriteInstance& s) const {
        return in_.spriteNames[static_cast<size_t>(s.sprite)];
    }

    const LevelSceneInput& in_;
    Prng rng_;
    LevelScene result_;
    int holders_ = 0;
    // Lower is better, compared field by field in the order declared, so moving a field changes
    // the ranking. A card in view with 3 covering sprites beats one out of view with none, and
    // distance matters only when the first two are equal.
    struct TutorialScore {
        bool cardOutOfView = true;
        int covering = 0;
        float distance = 0;
        auto operator<=>(const TutorialScore&) const = default;
    };
    // Ids without the "#". Empty means no candidate yet, and until one is found the score below
    // has no meaning.
    std::string tutorialTarget_, animatedTarget_;
    TutorialScore tutorialTargetScore_;
};

}  // namespace

// Each call uses a new writer, so the holder numbers and random state start over.
LevelScene writeLevelScene(const LevelSceneInput& input) {
    return SceneWriter(input).run();
}

}  // namespace levelgen
