#pragma once
// Zip member names are untrusted: a name that could reach outside the archive's own tree if
// anyone ever joined it to a folder is refused, even though the loader never does.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Nothing when the name stays inside the archive, else the reason it does not.
std::optional<std::string> memberPathProblem(std::string_view name);

}  // namespace engine
