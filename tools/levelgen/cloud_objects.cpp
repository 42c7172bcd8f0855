#include "tools/levelgen/cloud_objects.h"

namespace levelgen {

// The first copies survive every scene load; those of a later visit destroy themselves.
nlohmann::json withCloudObjects(nlohmann::json startScene) {
    startScene["objects"].push_back(
        {{"name", "FirebaseManager"},
         {"components", {{{"type", "FirebaseManager"}}, {{"type", "FirebaseSceneLoader"}}}}});
    return startScene;
}

}  // namespace levelgen
