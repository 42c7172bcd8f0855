// The game's store when the player's data folder is damaged or cannot be written: what was saved
// still shows, and the next saves are kept once they can be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr int kKeys = 50;
constexpr uid_t kNobody = 65534;

std::string key(int i) {
    return "MAP_OBJECTS_IN_MAP" + std::to_string(i);
}

class DamagedStoreRun : public HogProcessTest {
protected:
    json dumpPrefs(const std::string& env = "") {
        write("dump.script", "dump-prefs " + (dir() / "prefs.json").string() + "\nquit\n");
        const HogRun r = run({"--headless", "--data", dataDir().string(), "--script",
                              (dir() / "dump.script").string(), "--scene",
                              write("scene.json", lifecycleSceneText()).string()},
                             {}, env);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return json::parse(read("prefs.json"));
    }
};

// 50 int keys end the file with a page of the key index; the cut byte damages it in a way that
// SQLite's quick check does not see, and through which a save adds a second row for a key.
TEST_F(DamagedStoreRun, SavesIntoAStoreWithACutLastByteAreKeptOnTheNextRun) {
    engine::Log::setStderr(false);
    {
        engine::PrefsStore store(dataDir());
        for (int i = 0; i < kKeys; ++i) store.setInt(key(i), 1);
        ASSERT_TRUE(store.save());
    }
    const auto file = dataDir() / engine::PrefsStore::kFileName;
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);

    std::string script;
    for (int i = 0; i < kKeys; ++i) script += "set-pref " + key(i) + " int 2\n";
    const HogRun r = runScript(script + "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.log.find(file.string() + " is damaged ("), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("started a fresh store with the 50 rows that could be read"),
              std::string::npos)
        << r.log;

    const json prefs = dumpPrefs();
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(prefs[key(i)]["value"], 2) << key(i);
}

// Root ignores a folder's permissions, so a root test runs the game as nobody, the folder's
// owner, whom they stop.
class ReadOnlyDataFolderRun : public DamagedStoreRun {
protected:
    void SetUp() override {
        DamagedStoreRun::SetUp();
        if (geteuid() != 0) return;
        asNobody_ = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        const int usable = std::system((asNobody_ + " test -x " HOG_BINARY).c_str());
        if (usable != 0) GTEST_SKIP() << "user nobody cannot run " HOG_BINARY " here";
    }
    void TearDown() override {
        makeWritable();
        DamagedStoreRun::TearDown();
    }
    void makeReadOnly() {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir().c_str(), kNobody, kNobody), 0);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir()))
                ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
        }
        std::filesystem::permissions(dataDir(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    void makeWritable() {
        std::error_code ec;
        std::filesystem::permissions(dataDir(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    }
    std::string asNobody_;
};

TEST_F(ReadOnlyDataFolderRun, ShowsTheSavedProgressAndReportsNoSaveAsDone) {
    ASSERT_EQ(runScript("set-pref CurrentLevel int 4\nquit\n").exitCode, 0);
    makeReadOnly();

    EXPECT_EQ(dumpPrefs(asNobody_)["CurrentLevel"]["value"], 4);
    const HogRun r = run(
        {"--headless", "--data", dataDir().string(), "--script",
         write("save.script", "set-pref CurrentLevel int 5\nquit\n").string(), "--scene",
         write("scene.json", lifecycleSceneText()).string(), "--log", (dir() / "hog.log").string()},
        {}, asNobody_);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.log.find("cannot be written ("), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("saves cannot be made"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("set-pref: the preferences store could not be saved"), std::string::npos)
        << r.log;

    makeWritable();
    EXPECT_EQ(dumpPrefs()["CurrentLevel"]["value"], 4);
}

}  // namespace
}  // namespace hogtest
