// The assist for new players: what it changes in a blow, a walk and an enemy's wait,
// a recording that says it and verifies as played, and, over a fixed run of seeds in
// virtual time, the tests' careful fighting bot winning with it and a player who does
// nothing still losing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "characters/control.h"
#include "game/replay_modes.h"
#include "game/session.h"
#include "game/version.h"
#include "input/recorder.h"
#include "input/replay_format.h"
#include "interaction/collision.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/assist.h"
#include "support/bot_game.h"
#include "support/fixtures.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

class Assist : public WorldTest {};

// Player one and a heavy enemy side by side on one row, as the collision's own example.
struct SideBySide {
    Boneco *player, *enemy;
};

SideBySide side_by_side(Game *game, Boneco *enemy)
{
    game->player_one.x = 100, game->player_one.y = 400;
    enemy->x = 180, enemy->y = 400;
    return {&game->player_one, enemy};
}

TEST_F(Assist, ABlowCostsAPlayerAQuarterAndAnEnemyAllOfIt)
{
    struct Case {
        bool assist;
        int player_takes, enemy_takes;
    };
    for (Case c : {Case{false, 25, 15}, Case{true, 6, 15}}) {
        SCOPED_TRACE(c.assist ? "assist on" : "assist off");
        reset_world();
        set_assist(c.assist);
        Game *g = start_game(CHOICE_ONE_PLAYER);
        SideBySide s = side_by_side(g, make_enemy(HEAVY_ENEMY_SHEET));
        s.enemy->attacking = 1;
        s.player->attacking = 1;
        update_collisions();
        EXPECT_EQ(s.player->pending_damage, c.player_takes);
        EXPECT_EQ(s.enemy->pending_damage, c.enemy_takes);
        sched_reset();
        destroy_stage();
        game.reset();
    }
}

TEST_F(Assist, AnEnemyWalksTwoThirdsOfItsStepAndAPlayerAllOfIt)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "assist on" : "assist off");
        reset_world();
        set_assist(on);
        Game *g = start_game(CHOICE_ONE_PLAYER);
        Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
        enemy->x = 600, enemy->y = 500, enemy->ai_left = 1;
        boneco_update(enemy);
        EXPECT_EQ(enemy->x, on ? 600 - 22 : 600 - 33);
        key[KEY_RIGHT] = 1;
        int before = g->player_one.x;
        boneco_update(&g->player_one);
        EXPECT_EQ(g->player_one.x, before + 38);
        key[KEY_RIGHT] = 0;
        EXPECT_DOUBLE_EQ(strike_wait(), on ? 0.4 : 0.2);
        sched_reset();
        destroy_stage();
        game.reset();
    }
}

// A directory of its own for the recordings, removed at the end.
struct Home {
    fs::path path;
    Home()
    {
        char name[] = "/tmp/quebrapau-assist-XXXXXX";
        path = mkdtemp(name);
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~Home()
    {
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(path);
    }
};

// The scripted players for 30 s of a one-player game, then Escape.
class ThirtySeconds : public ScriptedInput {
public:
    InputFrame frame(long t) override
    {
        InputFrame f = ScriptedInput::frame(t);
        f.escape = t >= 30000;
        return f;
    }
};

TEST_F(Assist, AnAssistedRecordingSaysSoAndVerifiesOnlyAsPlayed)
{
    Home home;
    ThirtySeconds players;
    sched_hold();
    begin_session({&players, 4242, 1, true, nullptr, true});
    start_game(CHOICE_ONE_PLAYER);
    sched_release();
    for (int s = 0; s < 60 && !current_stage->quit; s++)
        sched_advance(1000);
    sched_stop();
    end_session();
    std::string path = recording_path();
    sched_reset();
    destroy_stage();
    game.reset();

    Replay replay;
    ASSERT_EQ(read_replay_file(path.c_str(), game_version(), &replay), "");
    EXPECT_TRUE(replay.assist);
    check_replay(replay);
    EXPECT_TRUE(session_over());
    EXPECT_EQ(session_parting(), "");
    EXPECT_EQ(session_ending(), "escape");

    replay.assist = false;   // the same keys in the written game are another game
    check_replay(replay);
    EXPECT_NE(session_parting(), "");
    trace_take();
}

TEST(AssistHeader, TheAssistLineIsWrittenOnlyWhenOnAndOldRecordingsReadAsOff)
{
    EXPECT_EQ(replay_header("1.1.0", 1, 7), "quebrapau replay 1\ngame 1.1.0\nplayers 1\nseed 7\n");
    EXPECT_EQ(replay_header("1.1.0", 1, 7, true), "quebrapau replay 1\ngame 1.1.0\nplayers 1\nseed 7\nassist on\n");
    const std::string head = "quebrapau replay 1\ngame " + std::string(game_version()) + "\nplayers 1\nseed 7\n";
    const std::string tail = "200 +p1.right\n900 end 00000000 escape\n";
    struct Case {
        std::string text, fault;
        bool assist;
    };
    for (const Case &c : {Case{head + tail, "", false}, Case{head + "assist on\n" + tail, "", true},
                          Case{head + "assist off\n" + tail, "", false},
                          Case{head + "assist yes\n" + tail, "line 5: the assist is on or off", false},
                          Case{head + "200 +p1.right\nassist on\n", "line 6: not a time: 'assist'", false},
                          // recorded before the assist: the written game, which this one plays alike
                          Case{"quebrapau replay 1\ngame 1.0.0\nplayers 1\nseed 7\n" + tail, "", false},
                          Case{"quebrapau replay 1\ngame 0.9.0\nplayers 1\nseed 7\n" + tail,
                               "recorded by version 0.9.0 of the game, this is " + std::string(game_version()), false}}) {
        Replay replay;
        EXPECT_EQ(parse_replay(c.text, game_version(), &replay), c.fault) << c.text;
        EXPECT_EQ(replay.assist, c.assist) << c.text;
    }
}

// The careful bot and the idle player over seeds 1000 to 1019 (docs/measurements.md has
// the figures over 80 seeds). Bounds, not counts: a change of the bot or the game that
// moves them a little passes; one that undoes the assist does not.
TEST(AssistPlay, TheCarefulBotWinsHalfItsGamesWithTheAssistAndNoneWithout)
{
    BotGames off = play_bot_games(1000, 20, 1, false), on = play_bot_games(1000, 20, 1, true);
    EXPECT_LE(off.won, 1);
    EXPECT_GE(on.won, 10);
    EXPECT_LE(on.played - on.won - on.unended, 4) << "games lost with the assist";
    RecordProperty("won_of_20_off", off.won);
    RecordProperty("won_of_20_on", on.won);
}

TEST(AssistPlay, APlayerWhoDoesNothingNeverWinsAndLosesWhereTheEnemiesReachIt)
{
    BotGames idle = play_bot_games(1000, 20, 1, true, true);
    EXPECT_EQ(idle.won, 0);
    EXPECT_GE(idle.played - idle.unended, 8) << "games lost";
    RecordProperty("idle_average_ms", (int)(idle.total_ms / idle.played));
}

}   // namespace
