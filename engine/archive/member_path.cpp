/*
 * Judges a zip member name purely as text, without touching the file system, running its checks in
 * order and returning the first reason to refuse it.
 */
#include "engine/archive/member_path.h"

#include <cctype>

namespace engine {
namespace {

bool isDriveLetter(std::string_view name) {
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// Compares whole components between slashes, so "a/../b" is caught while "a..b" passes; a trailing
// slash just yields one last empty component.
bool hasParentComponent(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> memberPathProblem(std::string_view name) {
    if (name.empty()) return "member with an empty name";
    for (char c : name)
        if (std::iscntrl(static_cast<unsigned char>(c)))
            return "member name with a control character";
    // Built only after the control-character check, so the quoted name brings no line breaks into
    // a message.
    const std::string quoted = "member path '" + std::string(name) + "' ";
    if (name.front() == '/') return quoted + "is absolute";
    if (name.find('\\') != std::string_view::npos) return quoted + "contains a backslash";
    if (isDriveLetter(name)) return quoted + "names a drive";
    if (hasParentComponent(name)) return quoted + "leaves the archive";
    return std::nullopt;
}

}  // namespace engine
