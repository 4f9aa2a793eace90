// End-to-end tests of the game as installed, which finds its data directory from its
// own: started from the root directory, where no picture lies, it shows the menu and
// leaves with Up and Enter; without its data directory it says so and exits with 2.
// The installed program is laid out in a scratch tree here; the package test
// (tests/package) installs the Debian package and runs InstalledGameE2E on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kLeaveMs = 5000;   // the program ends after Enter on leaving

// A game as installed: shows the menu when started from the root directory, and leaves.
class InstalledGame : public GameSession {
protected:
    // Starts the game from "/", waits for the menu, leaves it with Up and Enter.
    void starts_from_root_and_leaves()
    {
        auto run = open_menu("/");
        ASSERT_TRUE(run) << "the installed game did not show its menu";
        ASSERT_TRUE(leave_by_menu(*run));
        auto status = run->wait_exit(kLeaveMs);
        ASSERT_TRUE(status.has_value()) << "game did not end after Up, Enter" << transcript(*run);
        EXPECT_EQ(*status, 0) << transcript(*run);
        EXPECT_EQ(run->stdout_text().find("PLAYER"), std::string::npos) << transcript(*run);
        EXPECT_EQ(run->stderr_text().find("quebrapau:"), std::string::npos) << transcript(*run);
    }
};

// The program named by QUEBRAPAU_INSTALLED (the package test sets it); skipped without it.
class InstalledGameE2E : public InstalledGame {
protected:
    // Starts the X server once an installed program is named.
    void SetUp() override
    {
        const char *program = std::getenv("QUEBRAPAU_INSTALLED");
        if (!program || !*program)
            GTEST_SKIP() << "QUEBRAPAU_INSTALLED names no installed program";
        program_ = program;
        InstalledGame::SetUp();
    }
};

TEST_F(InstalledGameE2E, StartsFromAnotherDirectoryAndLeavesWithUpThenEnter)
{
    starts_from_root_and_leaves();
}

// The installed program laid out as an installation lays it out, in a scratch tree:
// <tree>/games/quebrapau and <tree>/share/games/quebrapau (the game's data).
class InstallTreeE2E : public InstalledGame {
protected:
    // Makes the tree with the program and, unless `with_data` is false, its data.
    void lay_out(bool with_data)
    {
        char tmpl[] = "/tmp/quebrapau-tree-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        tree_ = tmpl;
        fs::create_directories(tree_ / "games");
        fs::create_directories(tree_ / "share/games");
        program_ = (tree_ / "games/quebrapau").string();
        fs::copy_file(QUEBRAPAU_INSTALLED_BIN, program_);   // a copy: the program finds its own path
        if (with_data)
            fs::create_directory_symlink(kData, data_dir());
    }
    // Where the program looks for its data.
    fs::path data_dir() const { return tree_ / "share/games/quebrapau"; }
    // Removes the tree.
    void TearDown() override
    {
        std::error_code ec;
        if (!tree_.empty())
            fs::remove_all(tree_, ec);
    }

    fs::path tree_;
};

TEST_F(InstallTreeE2E, StartsFromAnotherDirectoryAndLeavesWithUpThenEnter)
{
    lay_out(true);
    starts_from_root_and_leaves();
}

TEST_F(InstallTreeE2E, WithoutItsDataDirectorySaysSoInOneLineAndExitsWithTwo)
{
    lay_out(false);
    // Without a display: the line and the status alone (with one, the words are also
    // shown in a window when standard error is no terminal).
    GameRun run(program_, "/", std::nullopt);
    auto status = run.wait_exit(kStartupMs);
    ASSERT_TRUE(status.has_value()) << "game kept running without its data" << transcript(run);
    EXPECT_EQ(*status, 2) << transcript(run);
    const std::string err = run.stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << transcript(run);
    EXPECT_NE(err.find(data_dir().string()), std::string::npos) << transcript(run);
    EXPECT_EQ(run.stdout_text(), "") << transcript(run);
}

TEST_F(InstallTreeE2E, VerifiesAReplayNamedFromTheDirectoryItWasStartedIn)
{
    lay_out(true);
    fs::create_directories(tree_ / "mine/games");
    fs::copy_file(fs::path(SOURCE_DIR) / "tests/replays/two_players_fight.replay", tree_ / "mine/games/fight.replay");
    GameRun run(program_, (tree_ / "mine").string(), std::nullopt, {"--verify", "games/fight.replay"}, {},
                Output{Output::Pipe});
    auto status = run.wait_exit(30000);
    ASSERT_TRUE(status.has_value()) << transcript(run);
    EXPECT_EQ(*status, 0) << transcript(run);
    EXPECT_NE(run.stdout_text().find((tree_ / "mine/games/fight.replay").string() + " is the same game to its end"),
              std::string::npos)
        << transcript(run);
}

}   // namespace
