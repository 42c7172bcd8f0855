/*
 * Builds and logs the error for a required instance that is missing.
 */
#include "engine/scene/singleton.h"

namespace engine::detail {

void logMissingInstance(std::string_view user, const std::type_info& type) {
    Log::error(std::string(user) + ": no " + ComponentRegistry::nameOf(type) + " in the scene");
}

}  // namespace engine::detail
