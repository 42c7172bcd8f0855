#include "engine/core/log.h"
#include "engine/scene/runtime_internal.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_json.h"

namespace engine {
namespace {

std::optional<Json> parse(const std::string& text, const std::string& label, std::string* error) {
    std::string reason;
    auto parsed = parseSceneJson(text, kMaxSceneJsonDepth, &reason);
    if (!parsed && error) *error = label + ": " + reason;
    return parsed;
}

// A string "name" in the file wins. Otherwise the last path segment is used with its extension, so
// "levels/cave.json" gives "cave.json", and a path without a slash is used whole.
std::string sceneName(const Json& file, const std::string& path) {
    if (file.is_object() && file.contains("name") && file["name"].is_string())
        return file["name"].get<std::string>();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Looks at root objects only, not their children. With duplicate names the earliest root in the
// list wins.
GameObject* Scene::findRoot(std::string_view wanted) const {
    for (const auto& r : roots)
        if (r->name() == wanted) return r.get();
    return nullptr;
}

// The persistent scene exists from the start, so instantiate() has somewhere to put objects before
// a first scene has loaded.
SceneManager::SceneManager(Runtime& rt) : rt_(rt), persistent_(std::make_unique<Scene>()) {
    persistent_->name = "DontDestroyOnLoad";
}

SceneManager::~SceneManager() {
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        if (!scene) continue;
        auto roots = std::move(scene->roots);
        for (auto& r : roots) Runtime::Internal(rt_).freeSubtree(std::move(r), true);
    }
}

// Resolvers are asked in the order they were added and the first that returns a source ends the
// search, so an earlier one hides a later one for the same path.
void SceneManager::addPathResolver(
    std::function<std::optional<SceneSource>(std::string_view)> resolver) {
    pathResolvers_.push_back(std::move(resolver));
}

void SceneManager::addTemplateResolver(
    std::function<std::optional<SceneSource>(std::string_view)> resolver) {
    templateResolvers_.push_back(std::move(resolver));
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    out.push_back(persistent_.get());
    return out;
}

// Valid indexes run from 0 to the scene count less one. The path is filled in before the scene is
// opened, so it is set even when reading fails.
std::optional<SceneSource> SceneManager::openByIndex(int index, std::string* path) const {
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        Log::error("Scene with build index " + std::to_string(index) +
                   " is not in the build (it has " + std::to_string(build_.size()) + " scenes)");
        return std::nullopt;
    }
    *path = build_[index].path;
    auto source = build_[index].open();
    if (!source) Log::error("Scene '" + *path + "' could not be read");
    return source;
}

// The build list comes before the resolvers, and a matching build entry that cannot be read ends
// the search. An index of -1 marks a scene that came from a resolver.
std::optional<SceneSource> SceneManager::openByPath(const std::string& path, int* index) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].path == path) {
            std::string ignored;
            *index = static_cast<int>(i);
            return openByIndex(static_cast<int>(i), &ignored);
        }
    *index = -1;
    for (const auto& resolve : pathResolvers_)
        if (auto source = resolve(path)) return source;
    Log::error("Scene '" + path + "' is neither in the build nor in a loaded archive");
    return std::nullopt;
}

void SceneManager::request(std::optional<SceneSource> source, std::string path, int index,
                           std::shared_ptr<AsyncLoad> progress, bool background) {
    if (!source) {
        if (progress) {
            progress->failed_ = true;
            progress->done_ = true;
        }
        return;
    }
    Pending p;
    p.path = std::move(path);
    p.buildIndex = index;
    p.progress = std::move(progress);
    if (background && !source->document) {
        // Parsing is the part that takes time; it runs off the frame.
        p.parsing = true;
        p.parsed =
            std::async(std::launch::async,
                       [text = source->text, label = source->label]() -> std::unique_ptr<Json> {
                           std::string error;
                           auto parsed = parse(text, label, &error);
                           if (!parsed) {
                               Log::error("Scene load failed: " + error);
                               return nullptr;
                           }
                           return std::make_unique<Json>(std::move(*parsed));
                       });
    }
    p.source = std::move(source);
    pending_ = std::move(p);
}

void SceneManager::loadScene(int buildIndex) {
    std::string path;
    auto source = openByIndex(buildIndex, &path);
    request(std::move(source), path, buildIndex, nullptr, false);
}

void SceneManager::loadScene(const std::string& path) {
    int index = -1;
    auto source = openByPath(path, &index);
    request(std::move(source), path, index, nullptr, false);
}

// The handle is returned even when no source was found; it then already reads as done and failed.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto progress = std::make_shared<AsyncLoad>();
    std::string path;
    auto source = openByIndex(buildIndex, &path);
    request(std::move(source), path, buildIndex, progress, true);
    return progress;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& path) {
    auto progress = std::make_shared<AsyncLoad>();
    int index = -1;
    auto source = openByPath(path, &index);
    request(std::move(source), path, index, progress, true);
    return progress;
}

bool SceneManager::refuseLoadInFrame(std::string_view what) const {
    if (!rt_.inFrame()) return false;
    // The caller's own object would be freed under it; the end of the frame is the safe point.
    Log::error("Scene '" + std::string(what) +
               "' cannot be loaded at once during a frame; use loadScene(), which switches at "
               "the end of the frame");
    return true;
}

// Switches before it returns. On false, whether refused, not found or not buildable, the current
// scene is still in place.
bool SceneManager::loadSceneNow(int buildIndex) {
    if (refuseLoadInFrame(std::to_string(buildIndex))) return false;
    std::string path;
    auto source = openByIndex(buildIndex, &path);
    return source && switchTo(*source, nullptr, path, buildIndex);
}

bool SceneManager::loadSceneNow(const std::string& path) {
    if (refuseLoadInFrame(path)) return false;
    int index = -1;
    auto source = openByPath(path, &index);
    return source && switchTo(*source, nullptr, path, index);
}

void SceneManager::processPendingLoad() {
    if (!pending_) return;
    if (pending_->parsing) {
        // The parse gets the rest of the request's frame and one more frame; then the switch
        // waits for it, so a background load activates on a fixed frame in headless runs too.
        if (!pending_->waitedAFrame) {
            pending_->waitedAFrame = true;
            if (pending_->progress) pending_->progress->progress_ = 0.5f;
            return;
        }
        auto parsed = pending_->parsed.get();
        pending_->parsing = false;
        auto p = std::move(*pending_);
        pending_.reset();
        bool ok = parsed && switchTo(*p.source, parsed.get(), p.path, p.buildIndex);
        if (p.progress) {
            p.progress->failed_ = !ok;
            p.progress->progress_ = ok ? 1.0f : p.progress->progress();
            p.progress->done_ = true;
        }
        return;
    }
    auto p = std::move(*pending_);
    pending_.reset();
    switchTo(*p.source, nullptr, p.path, p.buildIndex);
}

bool SceneManager::switchTo(const SceneSource& source, const Json* parsed, const std::string& path,
                            int index) {
    std::string error;
    std::optional<Json> own;
    if (!parsed) parsed = source.document.get();
    if (!parsed) {
        own = parse(source.text, source.label, &error);
        if (!own) {
            Log::error("Scene load failed: " + error);
            return false;
        }
        parsed = &*own;
    }
    auto roots = SceneBuilder::build(*parsed, source.label, source.assets, &error);
    if (!roots) {
        Log::error("Scene load failed: " + error);
        return false;
    }
    if (active_) {
        auto old = std::move(active_->roots);
        for (auto& r : old) Runtime::Internal(rt_).freeSubtree(std::move(r), true);
    }
    auto scene = std::make_unique<Scene>();
    scene->name = sceneName(*parsed, path);
    scene->path = path;
    scene->buildIndex = index;
    scene->assets = source.assets;
    scene->roots = std::move(*roots);
    for (auto& r : scene->roots) r->setSceneRecursive(scene.get());
    active_ = std::move(scene);
    std::vector<GameObject*> roots2;
    for (auto& r : active_->roots) roots2.push_back(r.get());
    for (GameObject* r : roots2)
        if (r->activeSelf()) Runtime::Internal(rt_).activateSubtree(*r);
    return true;
}

std::optional<SceneSource> SceneManager::findTemplate(std::string_view name) const {
    for (const auto& resolve : templateResolvers_)
        if (auto source = resolve(name)) return source;
    return std::nullopt;
}

GameObject* SceneManager::instantiate(std::string_view templateName, GameObject* parent) {
    auto source = findTemplate(templateName);
    if (!source) {
        Log::error("No object template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return instantiate(*source, parent);
}

GameObject* SceneManager::instantiate(const SceneSource& source, GameObject* parent) {
    std::string error;
    std::optional<Json> own;
    const Json* parsed = source.document.get();
    if (!parsed) {
        own = parse(source.text, source.label, &error);
        if (!own) {
            Log::error("Template load failed: " + error);
            return nullptr;
        }
        parsed = &*own;
    }
    auto root = SceneBuilder::buildTemplate(*parsed, source.label, source.assets, &error);
    if (!root) {
        Log::error("Template load failed: " + error);
        return nullptr;
    }
    root->setName(root->name() + "(Clone)");
    GameObject* raw = root.get();
    if (parent) {
        parent->adoptChild(std::move(root));
    } else {
        Scene* scene = active_ ? active_.get() : persistent_.get();
        root->setSceneRecursive(scene);
        scene->roots.push_back(std::move(root));
    }
    if (raw->activeInHierarchy()) Runtime::Internal(rt_).activateSubtree(*raw);
    return raw;
}

// Clones by writing the original out as template JSON and building that text again with the
// original's assets, so the copy holds what SceneBuilder::write() puts into the file.
GameObject* SceneManager::instantiate(const GameObject& original, GameObject* parent) {
    SaveContext ctx;
    Json file = Json::object();
    file["object"] = SceneBuilder::write(original, ctx, true);
    SceneSource source{original.name(), file.dump(), original.assets()};
    GameObject* copy = instantiate(source, parent);
    if (copy) copy->setName(original.name() + "(Clone)");
    return copy;
}

Json SceneManager::dump() const {
    Json out = Json::object();
    out["activeScene"] = active_ ? active_->name : "";
    // The index is -1 both with no active scene and with one that came from a resolver.
    out["buildIndex"] = active_ ? active_->buildIndex : -1;
    Json scenes = Json::array();
    for (Scene* s : loadedScenes()) {
        Json sj = Json::object();
        sj["name"] = s->name;
        Json objects = Json::array();
        for (const auto& r : s->roots) {
            // Each root is written with a fresh context, so nothing recorded for one tree carries
            // over to the next.
            SaveContext ctx;
            objects.push_back(SceneBuilder::write(*r, ctx, false));
        }
        sj["objects"] = std::move(objects);
        scenes.push_back(std::move(sj));
    }
    out["scenes"] = std::move(scenes);
    return out;
}

}  // namespace engine
