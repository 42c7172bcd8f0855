/*
 * Checks memberPathProblem on plain strings, without building a zip: nothing is returned for a
 * usable name, and a reason for a refused one.
 */
#include "engine/archive/member_path.h"

#include <gtest/gtest.h>

namespace {

using engine::memberPathProblem;

TEST(MemberPath, NamesInsideTheArchivePass) {
    // Several names contain dots that only resemble a parent step; a search for ".." anywhere in
    // the text would wrongly refuse them.
    for (const char* name : {"manifest.json", "pictures/ui/star.png", "scenes/", "a/b..c/x",
                             "..hidden", "a/.../b", "Levels/Level 2.json"})
        EXPECT_EQ(memberPathProblem(name), std::nullopt) << name;
}

TEST(MemberPath, NamesThatCouldLeaveAreRefusedWithTheirReason) {
    // "a/.." only returns to the archive's root, yet it is refused like the names that go above
    // it.
    const std::pair<const char*, const char*> cases[] = {
        {"..", "leaves the archive"},
        {"../x", "leaves the archive"},
        {"a/../../x", "leaves the archive"},
        {"a/..", "leaves the archive"},
        {"/etc/passwd", "is absolute"},
        {"a\\b", "backslash"},
        {"c:x", "names a drive"},
        {"", "empty name"},
        {"a\nb", "control character"},
    };
    for (const auto& [name, reason] : cases) {
        auto problem = memberPathProblem(name);
        ASSERT_TRUE(problem) << name;
        EXPECT_NE(problem->find(reason), std::string::npos) << name << ": " << *problem;
    }
}

}  // namespace
