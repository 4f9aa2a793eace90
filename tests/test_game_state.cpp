// The game's state as one copy: every recorded game of tests/replays played with
// every step gone back over and played again, at several lags, stays the same game
// at every step and to its recorded end; and a part left out of the copy is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_state.h"
#include "game/replay_modes.h"
#include "game/session.h"
#include "input/replay_format.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/state_checksum.h"
#include "support/fixtures.h"

namespace {

// A recording's frame at any step, asked in any order: a step played again asks again.
class SeekingReplay : public InputSource {
public:
    explicit SeekingReplay(const Replay &replay) : replay_(replay) {}
    bool ready(long) override { return true; }
    InputFrame frame(long t) override
    {
        auto after = std::upper_bound(replay_.changes.begin(), replay_.changes.end(), t,
                                      [](long at, const ReplayChange &c) { return at < c.t; });
        return after == replay_.changes.begin() ? empty_frame() : frame_of_change(*(after - 1));
    }

private:
    const Replay &replay_;
};

// The game's state as one number: the game's own checksum, the trace's, the end
// asked and the scheduler's clock.
uint32_t whole_sum(void)
{
    uint32_t sum = state_checksum(current_stage);
    for (uint32_t part : {(uint32_t)trace_checksum(), (uint32_t)end_requested(), (uint32_t)sched_now()})
        sum = (sum ^ part) * 16777619u;
    return sum;
}

// What a copy put back may miss: copies a part of the state now over the copy about
// to be put back, as a copy that left that part out would leave it.
typedef void (*Missed)(const GameState &now, GameState *put_back);

struct Outcome {
    std::string first_difference;   // "" when every step played again matched
    std::string parting;            // where the game parted from its recording ("" none)
    bool reached_end;
    long steps;
};

// Plays replay step by step; after every step from the lag-th on, goes back lag
// steps and plays them again with nothing drawn, heard or written, comparing the
// state after each with the straight run's, then plays on from there.
Outcome play_going_back(const Replay &replay, int lag, Missed missed = nullptr)
{
    SeekingReplay source(replay);
    sched_reset();
    sched_hold();
    begin_session({&source, replay.seed, replay.players, false, &replay});
    Outcome out = {"", "", false, 0};
    {
        Game game(replay.players == 1 ? CHOICE_ONE_PLAYER : CHOICE_TWO_PLAYERS);
        sched_release();
        std::vector<GameState> before(lag + 1);   // the state before each of the last lag + 1 steps
        std::vector<uint32_t> sums;                // the straight run's state after each step
        GameState now;
        long n = 0;
        for (; !session_over() && n < 100000; n++) {
            save_game_state(&before[n % (lag + 1)]);
            if (run_game_step(StepKind::CONFIRMED) < 0)
                break;
            sums.push_back(whole_sum());
            if (n + 1 < lag || session_over())
                continue;
            GameState put_back = before[(n + 1 - lag) % (lag + 1)];
            if (missed) {
                save_game_state(&now);
                missed(now, &put_back);
            }
            restore_game_state(put_back);
            for (long k = n + 1 - lag; k <= n; k++) {
                run_game_step(StepKind::AGAIN_GUESSED);
                if (whole_sum() != sums[k] && out.first_difference.empty())
                    out.first_difference = "step " + std::to_string(k) + " played again at step " + std::to_string(n);
            }
        }
        out.steps = n;
        out.reached_end = session_over();
        out.parting = session_parting();
        sched_stop();
        end_session();
        free_current_stage();   // while the players live
    }
    return out;
}

Replay corpus_game(const std::string &name)
{
    Replay replay;
    std::string path = std::string(REPLAY_CORPUS_DIR) + "/" + name + ".replay";
    EXPECT_TRUE(load_replay(path.c_str(), &replay)) << path;
    return replay;
}

class GameStateTest : public WorldTest {
protected:
    void TearDown() override
    {
        sched_reset();
        trace_take();
    }
};

TEST_F(GameStateTest, EveryRecordedGamePlayedAgainAtEveryStepStaysTheSameGame)
{
    const char *games[] = {"one_player_game_over", "one_player_second_stage", "two_players_fight",
                           "two_players_victory"};
    for (const char *name : games) {
        Replay replay = corpus_game(name);
        for (int lag : {5, 15, 30}) {
            Outcome out = play_going_back(replay, lag);
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(lag) + " steps back");
            EXPECT_EQ(out.first_difference, "");
            EXPECT_TRUE(out.reached_end) << "after " << out.steps << " steps";
            EXPECT_EQ(out.parting, "");
        }
        trace_take();
    }
}

// Each part of the copy matters: a copy that leaves one out (a field added to the
// game and forgotten by the copy) makes some step played again differ.
TEST_F(GameStateTest, APartLeftOutOfTheCopyMakesAStepPlayedAgainDiffer)
{
    const struct {
        const char *part;
        Missed missed;
    } parts[] = {
        {"the random generator", [](const GameState &now, GameState *s) { s->random = now.random; }},
        {"player one's place", [](const GameState &now, GameState *s) { s->players[0].x = now.players[0].x; }},
        {"the enemies' places",
         [](const GameState &now, GameState *s) {
             for (int i = 0; i < ENEMY_PLACES; i++)
                 s->enemies.enemies[i].x = now.enemies.enemies[i].x;
         }},
        {"the enemies' wait before a strike",
         [](const GameState &now, GameState *s) { s->callbacks.chase_waiting = now.callbacks.chase_waiting; }},
        {"the stage's clock", [](const GameState &now, GameState *s) { s->stage.clock = now.stage.clock; }},
        {"the scheduler's clock", [](const GameState &now, GameState *s) { s->scheduler.clock = now.scheduler.clock; }},
        {"the trace's checksum", [](const GameState &now, GameState *s) { s->trace_sum = now.trace_sum; }},
    };
    Replay replay = corpus_game("two_players_fight");
    for (const auto &p : parts) {
        Outcome out = play_going_back(replay, 15, p.missed);
        EXPECT_NE(out.first_difference, "") << "a copy without " << p.part << " went unnoticed";
        trace_take();
    }
}

}   // namespace
