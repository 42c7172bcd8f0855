#include "tools/levelgen/cloud_objects.h"

namespace levelgen {

// The first copies survive every scene load; those of a later visit destroy themselves.
nlohmann::json withCloudObjects(nlohmann::json startScene) {
    for (const char* type : {"FirebaseManager", "FirebaseSceneLoader"})
        startScene["objects"].push_back({{"name", type}, {"components", {{{"type", type}}}}});
    return startScene;
}

}  // namespace levelgen
