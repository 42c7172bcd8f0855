/*
 * Builds the scene text that the decoration tests load, and searches the log for what a run
 * reported. Marker objects and reference lists are written from the same ids, so "#a" in a
 * component's JSON names the marker object "a".
 */
#include "tests/decor/decor_scene.h"

namespace decortest {

namespace {
std::string vec(engine::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}
}  // namespace

std::string decorScene(const std::string& componentsJson, const std::vector<Marker>& markers,
                       engine::Vec3 position) {
    std::string objects = "[";
    for (const Marker& m : markers)
        objects += R"({"name": ")" + m.id + R"(", "id": ")" + m.id + R"(", "position": )" +
                   vec(m.position) + "},";
    // The decoration comes last, so every marker entry can end in a comma and an empty marker list
    // still gives valid JSON.
    objects += R"({"name": "Decor", "id": "decor", "position": )" + vec(position) +
               R"(, "components": )" + componentsJson + "}]";
    return hogtest::sceneWith(objects);
}

bool loggedContaining(std::string_view text, engine::LogLevel level) {
    for (const auto& entry : engine::Log::entries())
        if (entry.level == level && entry.message.find(text) != std::string::npos) return true;
    return false;
}

std::string referenceList(const std::vector<Marker>& markers) {
    std::string out = "[";
    for (size_t i = 0; i < markers.size(); ++i) out += (i ? ", \"#" : "\"#") + markers[i].id + "\"";
    return out + "]";
}

}  // namespace decortest
