// End-to-end: a game played with real keys is recorded; --verify of the recording
// says it is the same game; --replay of it in the window writes the live game's trace.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_session.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kFightMs = 90000;   // long enough to clear a wave of four
constexpr int kEndMs = 5000;      // the game ends after Escape or the recording's end

class ReplayE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char name[] = "/tmp/quebrapau-replay-e2e-XXXXXX";
        home_ = mkdtemp(name);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);   // the game's own replays go there
    }
    void TearDown() override { fs::remove_all(home_); }

    // The one replay the game wrote, or "".
    std::string the_replay()
    {
        fs::path dir = home_ / "quebrapau" / "replays";
        std::vector<fs::path> files;
        if (fs::is_directory(dir))
            files.assign(fs::directory_iterator(dir), {});
        return files.size() == 1 ? files[0].string() : "";
    }

    fs::path home_;
};

// A round of the fight: both players strike, player one walks, runs and jumps.
std::vector<KeyPlan::Event> round_of_fight(int round)
{
    unsigned long way = round % 2 ? XK_Left : XK_Right;
    std::vector<KeyPlan::Event> keys = {
        {0, XK_KP_Insert, true}, {150, XK_KP_Insert, false}, {160, XK_e, true}, {310, XK_e, false}, {400, way, true}, {520, XK_KP_End, true}, {700, XK_KP_End, false}, {800, way, false}, {900, XK_KP_Insert, true}, {1050, XK_KP_Insert, false}, {1100, XK_g, true}, {1300, XK_g, false}, {1400, 0, false}};
    if (round == 1)
        keys.insert(keys.end() - 1, {{1400, XK_KP_Down, true}, {1550, XK_KP_Down, false}, {2400, 0, false}});
    if (round == 3)   // Pause, and Pause again a second later
        keys.insert(keys.end() - 1, {{1400, XK_Pause, true}, {1500, XK_Pause, false}, {2500, XK_Pause, true}, {2600, XK_Pause, false}, {2700, 0, false}});
    return keys;
}

TEST_F(ReplayE2E, AGameWithRealKeysIsRecordedVerifiedAndReplayedToTheSameTrace)
{
    auto live = open_menu(kData, Output{Output::Pipe});
    ASSERT_TRUE(live);
    hold_key(dpy_, XK_Return);   // two players
    ASSERT_TRUE(live->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*live);

    // Fight until a wave is cleared, then Caps Lock to the second stage, then Escape.
    KeyPlan keys(dpy_);
    const auto start = Clock::now();
    int round = 0;
    while (live->stdout_text().find("INIMIGOS VIVOS : 0") == std::string::npos && ms_since(start) < kFightMs) {
        keys.run_due();
        if (keys.idle())
            keys.plan(round_of_fight(++round));
        sleep_ms(20);
    }
    keys.release_all();
    ASSERT_NE(live->stdout_text().find("INIMIGOS VIVOS : 0"), std::string::npos) << "no wave cleared" << transcript(*live);
    keys.plan({{0, XK_Caps_Lock, true}, {150, XK_Caps_Lock, false}, {1500, XK_Escape, true}, {1700, XK_Escape, false}});
    while (!keys.idle() && live->running()) {
        keys.run_due();
        sleep_ms(20);
    }
    ASSERT_EQ(live->wait_exit(kEndMs), 0) << transcript(*live);
    const std::string played = live->stdout_text();

    const std::string file = the_replay();
    ASSERT_NE(file, "") << "no replay, or more than one, in " << home_;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char *seen : {"+p1.right", "+p1.run", "+p1.jump", "+p1.attack", "+p2.attack", "+pause", "-pause", "+caps"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << " not recorded:\n"
                                                      << text;

    // Checked with no window at all.
    GameRun check(kGame, kData, std::nullopt, {"--verify", file}, {}, Output{Output::Pipe});
    ASSERT_EQ(check.wait_exit(30000), 0) << transcript(check);
    EXPECT_NE(check.stdout_text().find(" is the same game to its end: "), std::string::npos) << transcript(check);

    // Watched in the window, at four times the speed (Tab twice): the same trace, line for line.
    auto watched = launch(kData, {"--replay", file}, {}, Output{Output::Pipe});
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(*watched);
    hold_key(dpy_, XK_Tab, 60);
    sleep_ms(200);
    hold_key(dpy_, XK_Tab, 60);
    ASSERT_EQ(watched->wait_exit(kFightMs), 0) << transcript(*watched);
    const std::string replayed = watched->stdout_text();
    EXPECT_GT(replayed.size(), played.size() / 2);
    EXPECT_TRUE(played.compare(0, replayed.size(), replayed) == 0)
        << "the replay's trace parts from the live game's at byte "
        << std::mismatch(replayed.begin(), replayed.end(), played.begin()).first - replayed.begin();
}

}   // namespace
