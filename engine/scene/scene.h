#pragma once
// Scenes, the build list and the scene manager: load by build index or path (at the end of the
// frame, or in the background with progress), the active scene, objects that survive loads, and
// object templates.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/asset_source.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"

namespace engine {

// Objects nest at most this deep in a scene or template file (a root is level 1); a deeper file
// is a load error. Real scenes use a handful of levels.
inline constexpr int kMaxObjectDepth = 256;
// JSON nesting of a scene or template file: two levels for each level of objects (the children
// list and the object) and room for nested field values.
inline constexpr int kMaxSceneJsonDepth = 2 * kMaxObjectDepth + 64;

class Scene {
public:
    std::string name;
    std::string path;
    int buildIndex = -1;  // -1 for scenes opened by path from an archive
    std::shared_ptr<AssetSource> assets;
    std::vector<std::unique_ptr<GameObject>> roots;

    GameObject* findRoot(std::string_view name) const;
};

// The text of a scene or template file and where its pictures come from.
struct SceneSource {
    std::string label;  // names the file in messages
    std::string text;   // may stay empty when the document is given
    std::shared_ptr<AssetSource> assets;
    // The file already parsed, when the source has it; it is read in place of the text.
    std::shared_ptr<const Json> document = nullptr;
};

struct BuildEntry {
    std::string path;
    std::function<std::optional<SceneSource>()> open;
};

// Progress of a background load; progress reaches 1 when the scene is active.
class AsyncLoad {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool failed() const { return failed_.load(); }

private:
    friend class SceneManager;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

class SceneManager {
public:
    explicit SceneManager(class Runtime& rt);
    ~SceneManager();

    void setBuildList(std::vector<BuildEntry> entries) { build_ = std::move(entries); }
    const std::vector<BuildEntry>& buildList() const { return build_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
    // Scenes opened by path that are not in the build list (archives register one of these).
    void addPathResolver(std::function<std::optional<SceneSource>(std::string_view)> resolver);
    // Templates by name (archives and built-in resources register these).
    void addTemplateResolver(std::function<std::optional<SceneSource>(std::string_view)> resolver);

    // Requests; the switch happens at the end of the current frame.
    void loadScene(int buildIndex);
    void loadScene(const std::string& path);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& path);
    // Loads now, outside any frame (start-up, tests). False with a logged error on failure.
    bool loadSceneNow(int buildIndex);
    bool loadSceneNow(const std::string& path);

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes() const;

    // Object templates and copies; the copy's root is named "Name(Clone)". nullptr on failure.
    GameObject* instantiate(const SceneSource& source, GameObject* parent = nullptr);
    GameObject* instantiate(std::string_view templateName, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    std::optional<SceneSource> findTemplate(std::string_view name) const;

    // Internal to the runtime.
    void processPendingLoad();
    Json dump() const;

private:
    struct Pending {
        std::optional<SceneSource> source;
        std::string path;
        int buildIndex = -1;
        std::shared_ptr<AsyncLoad> progress;
        // Held by pointer: a future of the document itself would need all of JSON here.
        std::future<std::unique_ptr<Json>> parsed;
        bool parsing = false;
        bool waitedAFrame = false;
    };
    std::optional<SceneSource> openByIndex(int index, std::string* path) const;
    std::optional<SceneSource> openByPath(const std::string& path, int* index) const;
    void request(std::optional<SceneSource> source, std::string path, int index,
                 std::shared_ptr<AsyncLoad> progress, bool background);
    bool refuseLoadInFrame(std::string_view what) const;
    bool switchTo(const SceneSource& source, const Json* parsed, const std::string& path,
                  int index);

    Runtime& rt_;
    std::vector<BuildEntry> build_;
    std::vector<std::function<std::optional<SceneSource>(std::string_view)>> pathResolvers_;
    std::vector<std::function<std::optional<SceneSource>(std::string_view)>> templateResolvers_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<Pending> pending_;
};

// Builds objects from scene-file JSON. Used for scenes, templates and copies. Works without a
// runtime too: the objects are then plain, registered nowhere.
class SceneBuilder {
public:
    // Builds the objects of "objects" (a scene) or "object" (a template) without running any
    // lifecycle step. On failure returns nothing and sets *error naming the file and the object.
    static std::optional<std::vector<std::unique_ptr<GameObject>>> build(
        const Json& file, const std::string& label, const std::shared_ptr<AssetSource>& assets,
        std::string* error);
    // A template's one root object, or null with *error set.
    static std::unique_ptr<GameObject> buildTemplate(const Json& file, const std::string& label,
                                                     const std::shared_ptr<AssetSource>& assets,
                                                     std::string* error);
    // Frees objects that build() made and that never entered a scene.
    static void discard(std::unique_ptr<GameObject> root);
    // Writes an object subtree in the scene-file form.
    static Json write(const GameObject& root, SaveContext& ctx, bool assignIds);
    static Json writeComponent(const Component& c, SaveContext& ctx);
};

}  // namespace engine
