#include "engine/scene/component_registry.h"

#include <nlohmann/json.hpp>
#include "engine/scene/runtime_internal.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A key missing from this list fails the load, so a new object key has to be added here as well as
// in readObject and write.
const char* const kObjectKeys[] = {"name",     "id",       "active", "tag",        "layer",
                                   "position", "rotation", "scale",  "components", "children"};
// Keys that readComponent handles itself; other keys must be claimed by the component's reflect().
const char* const kComponentKeys[] = {"type", "id", "enabled"};

template <size_t N>
bool isOneOf(const std::string& key, const char* const (&list)[N]) {
    for (const char* k : list)
        if (key == k) return true;
    return false;
}

// The value of `key` in an object, or null; one pass over its members.
const Json* valueOfKey(const Json& object, std::string_view key) {
    for (const auto& [name, value] : *object.get_ptr<const Json::object_t*>())
        if (name == key) return &value;
    return nullptr;
}

// "id" of an object or component: a text unique in the file.
void readId(const Json& j, Object* target, LoadContext& ctx) {
    const Json* id = valueOfKey(j, "id");
    if (!id) return;
    if (!id->is_string())
        detail::typeError(ctx, "id", "a text");
    else
        ctx.defineId(id->get<std::string>(), target);
}

// "<where>: " before a message about an object that has no name to be called by yet.
std::string placePrefix(const LoadContext& ctx) {
    return ctx.where.empty() ? std::string() : ctx.where + ": ";
}

void readComponent(const Json& j, GameObject& go, LoadContext& ctx) {
    const Json* typeName = j.is_object() ? valueOfKey(j, "type") : nullptr;
    if (!typeName || !typeName->is_string()) {
        ctx.fail(placePrefix(ctx) + "a component without a text \"type\"");
        return;
    }
    const std::string& type = typeName->get_ref<const std::string&>();
    Component* c = ComponentRegistry::create(type, go);
    if (!c) {
        ctx.fail(placePrefix(ctx) + "unknown component type '" + type + "'");
        return;
    }
    std::string objectWhere = ctx.where;
    ctx.where += ", component '" + type + "'";
    readId(j, c, ctx);
    if (const Json* enabled = valueOfKey(j, "enabled"))
        FieldCodec<bool>::read(*enabled, c->enabledFlagForLoad(), ctx, "enabled");
    Fields f(j, ctx);
    c->reflect(f);
    const auto& members = *j.get_ptr<const Json::object_t*>();
    for (auto it = members.begin(); it != members.end(); ++it)
        if (!f.wasRead(static_cast<size_t>(it - members.begin())) &&
            !isOneOf(it->first, kComponentKeys))
            ctx.fail(ctx.where + ": unknown field '" + it->first + "'");
    ctx.where = objectWhere;
}

void readLayer(const Json& in, int& layer, LoadContext& ctx) {
    // Read into a copy so that a refused value, such as 32, never reaches the object's layer.
    int value = layer;
    FieldCodec<int>::read(in, value, ctx, "layer");
    if (value < 0 || value > 31)
        detail::typeError(ctx, "layer", "a whole number from 0 to 31");
    else
        layer = value;
}

void readTransform(const Json& j, GameObject& go, LoadContext& ctx) {
    Vec3 position = go.localPosition();
    float rotation = go.localRotation();
    Vec2 scale = go.localScale();
    if (const Json* in = valueOfKey(j, "position"))
        FieldCodec<Vec3>::read(*in, position, ctx, "position");
    if (const Json* in = valueOfKey(j, "rotation"))
        FieldCodec<float>::read(*in, rotation, ctx, "rotation");
    if (const Json* in = valueOfKey(j, "scale")) FieldCodec<Vec2>::read(*in, scale, ctx, "scale");
    go.setLocalPosition(position);
    go.setLocalRotation(rotation);
    go.setLocalScale(scale);
}

// depth: 1 for a root. Children deeper than kMaxObjectDepth are refused, not read, so a hostile
// file cannot recurse this reader (or the runtime's walks over the tree) off the stack.
std::unique_ptr<GameObject> readObject(const Json& j, LoadContext& ctx,
                                       const std::shared_ptr<AssetSource>& assets, int depth) {
    const Json* name = j.is_object() ? valueOfKey(j, "name") : nullptr;
    if (!name || !name->is_string()) {
        ctx.fail(placePrefix(ctx) + "an object without a text \"name\"");
        return nullptr;
    }
    auto go = std::make_unique<GameObject>(name->get<std::string>());
    go->setAssets(assets);
    std::string parentWhere = ctx.where;
    ctx.where = "object '" + go->name() + "'";
    for (const auto& [key, _] : j.items())
        if (!isOneOf(key, kObjectKeys)) ctx.fail(ctx.where + ": unknown key '" + key + "'");
    readId(j, go.get(), ctx);
    bool active = true;
    if (const Json* in = valueOfKey(j, "active"))
        FieldCodec<bool>::read(*in, active, ctx, "active");
    go->setActiveForLoad(active);
    if (const Json* in = valueOfKey(j, "tag"))
        FieldCodec<std::string>::read(*in, go->tag, ctx, "tag");
    if (const Json* in = valueOfKey(j, "layer")) readLayer(*in, go->layer, ctx);
    readTransform(j, *go, ctx);
    if (const Json* components = valueOfKey(j, "components")) {
        if (!components->is_array())
            ctx.fail(ctx.where + ": \"components\" must be a list");
        else
            for (const auto& cj : *components) readComponent(cj, *go, ctx);
    }
    if (const Json* children = valueOfKey(j, "children")) {
        if (!children->is_array())
            ctx.fail(ctx.where + ": \"children\" must be a list");
        else if (!children->empty() && depth >= kMaxObjectDepth)
            ctx.fail(ctx.where + ": children nest deeper than " + std::to_string(kMaxObjectDepth) +
                     " levels");
        else
            for (const auto& child : *children)
                if (auto c = readObject(child, ctx, assets, depth + 1))
                    go->adoptChild(std::move(c));
    }
    ctx.where = parentWhere;
    return go;
}

// Numbers objects and components from one shared counter, parents first: a root with two
// components and one child gives o0, c1, c2, o3. Items being destroyed get numbers too, so the ids
// in the written file may have gaps.
void nameSubtree(const GameObject& g, SaveContext& ctx, int& next) {
    ctx.name(&g, "o" + std::to_string(next++));
    for (const auto& c : g.components()) ctx.name(c.get(), "c" + std::to_string(next++));
    for (const auto& child : g.children()) nameSubtree(*child, ctx, next);
}

}  // namespace

std::optional<std::vector<std::unique_ptr<GameObject>>> SceneBuilder::build(
    const Json& file, const std::string& label, const std::shared_ptr<AssetSource>& assets,
    std::string* error) {
    std::optional<Runtime::Internal::LoadGuard> guard;
    if (Runtime::exists()) guard.emplace(Runtime::current());
    LoadContext ctx(label);
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!file.is_object()) {
        ctx.fail("not a JSON object");
    } else if (file.contains("name") && !file["name"].is_string()) {
        ctx.fail("the scene's \"name\" must be a text");
    } else if (file.contains("objects") && file["objects"].is_array()) {
        for (const auto& j : file["objects"])
            if (auto go = readObject(j, ctx, assets, 1)) roots.push_back(std::move(go));
    } else if (file.contains("object")) {
        if (auto go = readObject(file["object"], ctx, assets, 1)) roots.push_back(std::move(go));
    } else {
        ctx.fail("no \"objects\" list");
    }
    if (!ctx.failed()) ctx.resolveAll();
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        for (auto& root : roots) discard(std::move(root));
        return std::nullopt;
    }
    return roots;
}

std::unique_ptr<GameObject> SceneBuilder::buildTemplate(const Json& file, const std::string& label,
                                                        const std::shared_ptr<AssetSource>& assets,
                                                        std::string* error) {
    auto roots = build(file, label, assets, error);
    if (!roots) return nullptr;
    // A template may also use the "objects" form, provided the list holds exactly one entry; an
    // empty list passes checkScene but is refused here.
    if (roots->size() != 1) {
        if (error) *error = label + ": not one root object";
        for (auto& root : *roots) discard(std::move(root));
        return nullptr;
    }
    return std::move(roots->front());
}

void SceneBuilder::discard(std::unique_ptr<GameObject> root) {
    if (Runtime::exists())
        Runtime::Internal(Runtime::current()).freeSubtree(std::move(root), false);
    else
        root.reset();
}

Json SceneBuilder::writeComponent(const Component& c, SaveContext& ctx) {
    Json out = Json::object();
    out["type"] = c.typeName();
    out["enabled"] = c.enabled();
    Fields f(out, ctx);
    // The same reflect() serves loading and saving and is therefore not const; the Fields made
    // from a SaveContext makes it write into out.
    const_cast<Component&>(c).reflect(f);
    return out;
}

Json SceneBuilder::write(const GameObject& root, SaveContext& ctx, bool assignIds) {
    if (assignIds) {
        int next = 0;
        nameSubtree(root, ctx, next);
    }
    Json out = Json::object();
    out["name"] = root.name();
    if (std::string ref = ctx.refFor(&root); ref[0] == '#') out["id"] = ref.substr(1);
    out["active"] = root.activeSelf();
    out["tag"] = root.tag;
    out["layer"] = root.layer;
    detail::writeFloats(out["position"], &root.localPosition().x, 3);
    out["rotation"] = root.localRotation();
    detail::writeFloats(out["scale"], &root.localScale().x, 2);
    Json comps = Json::array();
    for (const auto& c : root.components()) {
        if (c->typeName().empty() || c->isDestroying()) continue;
        Json cj = writeComponent(*c, ctx);
        if (std::string ref = ctx.refFor(c.get()); ref[0] == '#') cj["id"] = ref.substr(1);
        comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
    Json children = Json::array();
    for (const auto& child : root.children())
        if (!child->isDestroying()) children.push_back(write(*child, ctx, false));
    out["children"] = std::move(children);
    return out;
}

}  // namespace engine
