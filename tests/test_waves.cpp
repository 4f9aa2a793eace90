// Waves of enemies, the background's scroll between them, and the way from one stage to the next.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/backgrounds.h"
#include "stage/callback_state.h"
#include "stage/game_random.h"
#include "stage/scroll.h"
#include "stage/stage_tick.h"
#include "stage/waves.h"
#include "support/fixtures.h"

namespace {

// The listed enemies, in address order (drawing reorders the list by depth).
std::vector<Boneco *> listed_enemies()
{
    // Collects pointers from current_stage->objects, so the vector is a copy that later removals
    // from the stage do not change.
    std::vector<Boneco *> enemies;
    for (int i = 0; i < current_stage->count; i++)
        if (current_stage->objects[i]->kind == KIND_ENEMY)
            enemies.push_back(current_stage->objects[i]);
    // Sorting by address gives the same order for the same set of enemies, so the Caps Lock test
    // can compare two listings with ==.
    std::sort(enemies.begin(), enemies.end());
    return enemies;
}

// Takes every listed enemy out, as knock-outs would.
void clear_wave()
{
    // Iterates over a copy, so remove_object can shrink the stage's list without disturbing the
    // loop.
    for (Boneco *e : listed_enemies())
        remove_object(current_stage, e);
}

// The wave size a trace announces, or -1 when it announces none.
int announced(const std::string &trace)
{
    // The announcement is searched anywhere in the trace, so other lines before or after it are
    // ignored.
    const std::string text = "NUMERO DE INIMIGOS: ";
    size_t at = trace.find(text);
    if (at == std::string::npos)
        return -1;
    // atoi reads the digits right after the label: "NUMERO DE INIMIGOS: 3\n" gives 3.
    int n = atoi(trace.c_str() + at + text.size());
    // Compares exactly the label plus two characters against the label, the number and a newline:
    // a single digit followed by a newline passes, while "3 \n" or "12\n" give -2.
    if (trace.compare(at, text.size() + 2, text + std::to_string(n) + "\n") != 0)
        return -2;   // not written as one line with the number
    return n;
}

class WaveTest : public TwoPlayerTest {
protected:
    // Every test reads the live stage's background through this, so stage changes show up at once.
    Cenario &background() { return *current_stage->background; }
};

struct ScrollCase {
    int scroll_x;
    int page;
    // Move ticks needed to finish this scroll, counted from the first tick that moves.
    int steps;
};

TEST_F(WaveTest, AScrollMovesThreePixelsAStepUntilItPassesTheNextPage)
{
    // Three pixels per step: 342×3 = 1026, then 1026 + 341×3 = 2049, then 2049 + 342×3 = 3075.
    // Each case starts where the previous one stopped.
    const ScrollCase cases[] = {{1026, 1, 342}, {2049, 2, 341}, {3075, 3, 342}};
    for (const ScrollCase &c : cases) {
        // The first call of a scroll only raises scrolling and installs scroll_tick; start is read
        // after it, so it does not move the background.
        scroll_tick();   // the request
        EXPECT_EQ(background().scrolling, 1) << c.page;
        EXPECT_EQ(scroll_ready, 0) << c.page;
        EXPECT_TRUE(sched_installed(scroll_tick)) << c.page;
        int start = background().scroll_x;
        scroll_tick();
        EXPECT_EQ(background().scroll_x, start + 3) << c.page;
        // steps counts the move tick just made; each loop pass adds one tick, so when scrolling
        // drops, steps equals the total number of move ticks.
        int steps = 1;
        for (; steps < 1000 && background().scrolling; steps++)
            scroll_tick();
        EXPECT_EQ(steps, c.steps) << c.page;
        EXPECT_EQ(background().scroll_x, c.scroll_x) << c.page;
        EXPECT_EQ(background().page, c.page) << c.page;
        EXPECT_EQ(scroll_ready, 1) << c.page;
        EXPECT_FALSE(sched_installed(scroll_tick)) << c.page;
    }
}

TEST_F(WaveTest, AScrollRunsEveryTenMillisecondsAndCompletesWhilePaused)
{
    current_stage->paused = 1;
    float clock = current_stage->clock;
    long start = sched_now();
    scroll_tick();
    // 3410 ms at 10 ms per step is 341 moves (1023 px). One more step at 3420 ms reaches 1026 and
    // ends the scroll.
    advance(3410);
    EXPECT_EQ(background().scrolling, 1);
    EXPECT_EQ(background().scroll_x, 341 * 3);
    advance(10);
    EXPECT_EQ(sched_now() - start, 3420);
    EXPECT_EQ(background().scrolling, 0);
    EXPECT_EQ(background().scroll_x, 1026);
    EXPECT_EQ(background().page, 1);
    // Paused, the stage clock stays put, yet the scroll still finishes.
    EXPECT_EQ(current_stage->clock, clock);
    EXPECT_TRUE(listed_enemies().empty());   // paused: no wave meanwhile
}

TEST_F(WaveTest, AWaveHoldsOneToFourEnemiesOfEitherKindAsTheTraceSays)
{
    for (unsigned seed = 1; seed <= 12; seed++) {
        // Seeding, drawing and reseeding lets the test predict manage_waves' first draw without
        // consuming it.
        seed_game_random(seed);
        int expected = game_random() % 4 + 1;   // the wave's size is the first draw
        seed_game_random(seed);
        // Cleared so manage_waves treats this as a wave still to spawn.
        current_stage->wave_spawned = 0;
        // Discards earlier trace output so only this wave's announcement is parsed.
        trace_take();
        manage_waves();
        int n = announced(trace_take());
        EXPECT_EQ(n, expected) << "seed " << seed;
        EXPECT_EQ(current_stage->enemies_alive, n) << "seed " << seed;
        EXPECT_EQ(current_stage->wave_spawned, 1) << "seed " << seed;
        std::vector<Boneco *> enemies = listed_enemies();
        EXPECT_EQ((int)enemies.size(), n) << "seed " << seed;
        for (Boneco *e : enemies) {
            EXPECT_EQ(e->x, 1124) << "seed " << seed;
            std::string name = e->name;
            EXPECT_TRUE((name == "chunli" && e->health == 35 && e->attack_damage == 10) ||
                        (name == "blanka" && e->health == 70 && e->attack_damage == 25))
                << "seed " << seed << ": " << name;
        }
        // Empties the stage so the next seed's count starts from zero enemies.
        clear_wave();
    }
}

TEST_F(WaveTest, TheFirstTickSpawnsTheFirstWave)
{
    // The fixture's stage tick falls within these 100 ms.
    advance(100);
    int n = announced(trace_take());
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
    EXPECT_EQ(current_stage->enemies_alive, n);
    EXPECT_EQ((int)listed_enemies().size(), n);
}

TEST_F(WaveTest, EachClearedWaveScrollsTheBackgroundBeforeTheNextOneAppears)
{
    // Fixed screen places, checked after each scroll to show that the background moves, not the
    // players.
    g->player_one.x = 300;
    g->player_two.x = 500;
    advance(100);
    const int scroll_end[] = {1026, 2049, 3075};
    for (int wave = 0; wave < 3; wave++) {
        ASSERT_EQ(current_stage->wave, wave);
        ASSERT_EQ(current_stage->wave_spawned, 1);
        clear_wave();
        EXPECT_EQ(current_stage->enemies_alive, 0) << "wave " << wave;
        trace_take();
        advance(100);
        EXPECT_EQ(background().scrolling, 1) << "wave " << wave;
        EXPECT_EQ(current_stage->wave, wave + 1);
        // 400 steps of 10 ms is more than the 342 a scroll needs. The asserts stop at the first
        // enemy that appears before the scroll ends.
        for (int n = 0; n < 400 && background().scrolling; n++) {
            advance(10);
            ASSERT_TRUE(listed_enemies().empty()) << "wave " << wave;
            ASSERT_EQ(current_stage->wave_spawned, 0) << "wave " << wave;
        }
        EXPECT_EQ(background().scrolling, 0) << "wave " << wave;
        EXPECT_EQ(background().scroll_x, scroll_end[wave]);
        EXPECT_EQ(background().page, wave + 1);
        // -1: the scroll's end tick announces no wave; the wave comes on the following tick.
        EXPECT_EQ(announced(trace_take()), -1) << "wave " << wave;
        EXPECT_EQ(g->player_one.x, 300);   // the characters keep their screen places
        EXPECT_EQ(g->player_two.x, 500);
        advance(100);
        int n = announced(trace_take());
        EXPECT_GE(n, 1) << "wave " << wave + 1;
        EXPECT_EQ(current_stage->enemies_alive, n);
        EXPECT_EQ((int)listed_enemies().size(), n);
    }
}

TEST_F(WaveTest, ClearingTheLastWaveOfTheFirstStageStartsTheSecond)
{
    // Stands the stage at its last wave on the third page, as three cleared waves would leave it.
    current_stage->wave = 3;
    background().page = 3;
    background().scroll_x = 3075;
    advance(100);
    ASSERT_EQ(current_stage->wave_spawned, 1);
    g->player_one.x = 300;
    g->player_two.x = 500;
    clear_wave();
    trace_take();
    advance(100);
    EXPECT_EQ(current_stage->stage_number, 1);
    EXPECT_EQ(current_stage->wave, 0);
    EXPECT_EQ(current_stage->wave_spawned, 0);
    // The stage change and the next wave's spawn happen on different ticks.
    EXPECT_EQ(announced(trace_take()), -1);   // not on the same tick
    EXPECT_TRUE(shows_picture(background().image, HARBOUR.file));
    EXPECT_FALSE(shows_picture(background().image, STREET.file));
    EXPECT_EQ(background().floor_top, HARBOUR.floor_top);
    EXPECT_EQ(background().scroll_x, 0);
    EXPECT_EQ(background().page, 0);
    EXPECT_EQ(background().scrolling, 0);
    // The players go back to x = 0 on the new stage.
    EXPECT_EQ(g->player_one.x, 0);
    EXPECT_EQ(g->player_two.x, 0);
    EXPECT_EQ(current_stage->quit, 0);
    advance(100);
    int n = announced(trace_take());
    EXPECT_GE(n, 1);
    EXPECT_EQ(current_stage->enemies_alive, n);
    EXPECT_EQ(current_stage->wave_spawned, 1);
}

TEST_F(WaveTest, ClearingTheLastWaveOfTheSecondStageShowsVictoryAndEndsTheGame)
{
    current_stage->stage_number = 1;
    current_stage->wave = 3;
    advance(100);
    ASSERT_EQ(current_stage->wave_spawned, 1);
    clear_wave();
    // The wave manager by hand, with the stage tick stopped, so that no frame covers
    // the picture once its 0.9 s are over.
    sched_remove_int(stage_tick);
    long before = sched_now();
    manage_waves();
    EXPECT_EQ(current_stage->quit, 1);
    EXPECT_EQ(current_stage->stage_number, 2);
    EXPECT_TRUE(shows_picture(screen, "youwin.bmp"));
    // manage_waves itself advances the scheduler clock by the picture's 900 ms.
    EXPECT_EQ(sched_now() - before, 900);
}

TEST_F(WaveTest, CapsLockMidWaveKeepsItsEnemiesAndTheNextTickSpawnsANewWave)
{
    advance(100);
    std::vector<Boneco *> first = listed_enemies();
    ASSERT_FALSE(first.empty());
    // Holding Caps Lock across a tick moves the game on to the second stage, as the next line
    // asserts.
    hold(KEY_CAPSLOCK);
    advance(100);
    release(KEY_CAPSLOCK);
    ASSERT_EQ(current_stage->stage_number, 1);
    EXPECT_EQ(listed_enemies(), first);
    EXPECT_EQ(current_stage->enemies_alive, (int)first.size());
    // The old enemies stay listed and counted, but the new stage has not spawned its own wave yet.
    EXPECT_EQ(current_stage->wave_spawned, 0);
    current_stage->paused = 1;
    trace_take();
    advance(300);
    EXPECT_EQ(announced(trace_take()), -1);   // paused: nothing spawns
    current_stage->paused = 0;
    advance(100);
    int n = announced(trace_take());
    ASSERT_GE(n, 1);
    EXPECT_EQ(current_stage->enemies_alive, n);
    // The new wave is added on top of the first stage's enemies.
    EXPECT_EQ(listed_enemies().size(), first.size() + n);
}

TEST_F(WaveTest, CapsLockDuringAScrollStopsItAndTheSecondStageStartsStill)
{
    advance(100);
    clear_wave();
    advance(100);
    ASSERT_EQ(background().scrolling, 1);
    // 200 ms into the scroll, the background has moved off 0.
    advance(200);
    ASSERT_GT(background().scroll_x, 0);
    hold(KEY_CAPSLOCK);
    advance(100);
    release(KEY_CAPSLOCK);
    ASSERT_EQ(current_stage->stage_number, 1);
    EXPECT_FALSE(sched_installed(scroll_tick));
    EXPECT_EQ(scroll_ready, 1);
    EXPECT_EQ(background().scrolling, 0);
    EXPECT_EQ(background().page, 0);
    EXPECT_EQ(background().scroll_x, 0);
    advance(1000);
    // After the skip, no scroll resumes: scroll_x stays 0 for a full second while the wave spawns.
    EXPECT_EQ(background().scroll_x, 0);   // the second stage's first wave is fought on its first page
    EXPECT_EQ(current_stage->wave_spawned, 1);
}

TEST_F(WaveTest, KnockOutsOfEnemiesLeftFromTheFirstStageNeverTakeTheCountBelowZero)
{
    advance(100);
    hold(KEY_CAPSLOCK);
    advance(100);
    release(KEY_CAPSLOCK);
    advance(100);   // the second stage's first wave joins the first stage's enemies
    // More enemies are listed than counted, so knocking out all of them would drive the count
    // negative without a floor.
    ASSERT_GT(listed_enemies().size(), (size_t)current_stage->enemies_alive);
    trace_take();
    clear_wave();   // every knock-out between two stage ticks
    std::string t = trace_take();
    EXPECT_EQ(current_stage->enemies_alive, 0);
    // The trace may report the living count, but never a negative one.
    EXPECT_EQ(t.find("INIMIGOS VIVOS : -"), std::string::npos) << t;
    advance(100);   // so the wave is cleared and the next screen slides in
    // The count of zero is enough for the wave manager to call the wave cleared and start the
    // scroll.
    EXPECT_EQ(current_stage->wave, 1);
    EXPECT_EQ(background().scrolling, 1);
}

}   // namespace
