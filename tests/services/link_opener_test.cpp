// The link opener: which links it opens, that a link reaches the desktop's opener as one
// argument untouched by any shell, and that a refused link is logged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/link_opener.h"
#include "tests/support/scene_harness.h"

namespace hogtest {
namespace {

// Checks the filter that decides which links may open, then the opener that hands them to a
// program. isOpenableLink is tested alone against a table. The opener tests write small shell
// scripts as the program to start, and these leave files behind from which the test learns whether
// and how they were run. Refusals and failed starts are looked up in the engine's log.
struct LinkCase {
    std::string link;
    bool opens;
};

TEST(LinkScheme, OnlyWebMailAndStoreLinksOpen) {
    // The NUL is added as a char because a plain literal would end there. The last link puts 20
    // bytes before kMaxLinkBytes letters, so only its length is wrong.
    const LinkCase cases[] = {
        {"http://example.com/page", true},
        {"https://example.com/a?b=c#d", true},
        {"mailto:contact@example.com", true},
        {"market://details?id=org.example.game", true},
        {"HTTPS://EXAMPLE.COM", true},  // schemes are case-insensitive
        {"MailTo:someone@example.com", true},
        {"javascript:alert(1)", false},
        {"JavaScript://%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"intent://scan#Intent;end", false},
        {"ftp://example.com", false},
        {"http:", false},
        {"http:/example.com", false},
        {"https://", false},
        {"mailto:", false},
        {"", false},
        {"example.com", false},
        {"-https://example.com", false},  // would read as an option of the opener
        {"https://example.com/a b", false},
        {" https://example.com", false},
        {"https://example.com/\nfile:///etc/passwd", false},
        {"https://example.com/\r", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/") + '\0' + "x", false},
        {"https://ex\xC3\xA4mple.com", false},  // links arrive percent-encoded
        {"https://example.com/" + std::string(engine::LinkOpener::kMaxLinkBytes, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::isOpenableLink(c.link), c.opens) << c.link;
}

class LinkOpenerTest : public SceneHarness {
protected:
    bool errorLogged(std::string_view part) const {
        for (const auto& e : engine::Log::entries())
            if (e.level == engine::LogLevel::Error && e.message.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(LinkOpenerTest, ARefusedLinkIsLoggedAndNothingStarts) {
    const auto marker = tempDir() / "started";
    const auto program = tempDir() / "opener";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    // A file made by ofstream has no execute permission, and without it the program couldn't be
    // started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    engine::LinkOpener opener(program.string());
    // The part after the newline looks like a web link, but the link is judged as a whole. In the
    // log the newline appears as \x0a, so the link can't pass for two log lines.
    EXPECT_FALSE(opener.open("javascript:alert(1)\nhttp://x"));
    EXPECT_TRUE(errorLogged("Link refused"));
    EXPECT_TRUE(errorLogged("javascript:alert(1)\\x0ahttp://x")) << "shown without its newline";
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// The opener gets the link as its only argument, byte for byte: what a shell would run or split
// stays text.
TEST_F(LinkOpenerTest, TheLinkIsTheOpenersOneArgumentAndNoShellReadsIt) {
    const auto record = tempDir() / "argv";
    const auto program = tempDir() / "opener";
    // The script records its argument count and first argument in a .tmp file, then renames it.
    // The rename makes the record appear complete, so the loop below, which waits only for the
    // file to exist, can't read half of it.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << record.string()
                           << ".tmp' && mv '" << record.string() << ".tmp' '" << record.string()
                           << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const auto pwned = tempDir() / "pwned";
    // The link holds command substitutions, separators and quotes. It uses ${IFS}, which a shell
    // expands to whitespace, because a link with a real space would be refused and never reach the
    // program.
    const std::string link = "https://example.com/$(touch${IFS}" + pwned.string() +
                             ");touch${IFS}" + pwned.string() + "|cat&`touch${IFS}" +
                             pwned.string() + "`'\"";
    ASSERT_TRUE(engine::isOpenableLink(link));

    engine::LinkOpener opener(program.string());
    ASSERT_TRUE(opener.open(link));
    // The bound only ends a run that would otherwise hang: a loaded machine may take seconds to
    // start the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the wait ran out there is no record, the text read stays empty, and the comparison below
    // fails.
    std::ifstream in(record);
    std::stringstream seen;
    seen << in.rdbuf();
    // The leading 1 is the argument count: a link split at any character would give a higher one
    // or a shorter text.
    EXPECT_EQ(seen.str(), "1\n" + link);
    // A shell runs command substitutions before it starts the program, so by the time the record
    // exists their file would too.
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(LinkOpenerTest, WithoutAProgramALinkIsOnlyLoggedAndAMissingProgramIsAnError) {
    // With no program set, open still returns true and the log entry is the whole effect.
    EXPECT_TRUE(engine::linkOpener().open("https://example.com/x"));
    bool logged = false;
    for (const auto& e : engine::Log::entries())
        logged = logged || e.message == "Open link https://example.com/x";
    EXPECT_TRUE(logged);
    // The path leads to no file, so the link passes the filter and the start itself fails, which
    // open reports by returning false.
    engine::LinkOpener missing((tempDir() / "no-such-opener").string());
    EXPECT_FALSE(missing.open("https://example.com/x"));
    EXPECT_TRUE(errorLogged("could not be opened"));
}

}  // namespace
}  // namespace hogtest
