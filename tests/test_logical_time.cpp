// Logical time: a game is a pure function of its seed and its input frames,
// whether the real-time driver or the virtual clock runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/session.h"
#include "platform/step_output.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "stage/game_random.h"
#include "support/fixtures.h"
#include "support/scripted_input.h"

namespace {

std::string calls;   // "name@now " for each call

void note(const char *name) { calls += std::string(name) + "@" + std::to_string(sched_now()) + " "; }
void late_tick(void) { note("late"); }
// At its first call, starts late_tick 30 ms on.
void starter(void)
{
    note("starter");
    sched_install_int(late_tick, 30);
    sched_remove_int(starter);
}

// Two plain pictures a step shows, one before its rest and one after.
BITMAP *before_rest = nullptr, *after_rest = nullptr;
// Shows one picture, rests 500 ms inside its step, shows the other; once.
void shows_rests_shows(void)
{
    note("rests");
    show_step_picture(before_rest);
    sched_rest(500);
    show_step_picture(after_rest);
    sched_remove_int(shows_rests_shows);
}

class LogicalTimeTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        calls.clear();
    }

    // Plays a two-player game of the scripted input for `ms` logical ms, driven
    // by drive, and returns its trace.
    std::string play(unsigned seed, void (*drive)(long ms), long ms = 30000)
    {
        reset_world();
        ScriptedInput source;
        sched_hold();
        begin_session({&source, seed, 2, false, nullptr});
        start_game(CHOICE_TWO_PLAYERS);
        sched_release();
        drive(ms);
        end_session();
        std::string trace = trace_take();
        sched_reset();
        destroy_stage();
        game.reset();
        return trace;
    }
};

// The virtual clock, 10 ms at a time.
void virtual_steps(long ms)
{
    for (long t = 0; t < ms; t += 10)
        sched_advance(10);
}

// The real-time driver on a clock read late and unevenly, as a loaded machine
// reads it: a few ms late, bursts, and once 900 ms with nothing.
void uneven_real_clock(long ms)
{
    const long gaps[] = {13, 7, 10, 31, 2, 10, 10, 57, 900, 4, 10, 19, 140, 10, 3, 26};
    long real = 0;
    sched_drive_real(real);
    for (int k = 0; real < ms; k++) {
        real = std::min(real + gaps[k % 16], ms);
        sched_drive_real(real);
    }
}

TEST_F(LogicalTimeTest, ATimerStartedInACallbackLandsOnItsLogicalTime)
{
    sched_drive_real(0);
    sched_drive_real(4);   // the main thread's clock is on the 10 ms grid: 0
    sched_install_int(starter, 20);
    sched_drive_real(47);   // read 27 ms late: starter runs at its due time, 20
    sched_drive_real(113);
    EXPECT_EQ(calls, "starter@20 late@50 late@80 late@110 ");
    EXPECT_EQ(sched_now(), 110);
}

// One game's three timers: when each first ran, as sched_now reads it inside the
// callback (-1 until it has run).
struct FirstCalls {
    std::atomic<long> at[3] = {{-1}, {-1}, {-1}};
};
void first_of(void *game, int k)
{
    long unset = -1;
    ((FirstCalls *)game)->at[k].compare_exchange_strong(unset, sched_now());
}
void first_10(void *game) { first_of(game, 0); }
void first_30(void *game) { first_of(game, 1); }
void first_100(void *game) { first_of(game, 2); }

// Main's set-up of a game, again and again, while a second thread drives the
// scheduler in real time as the library's timer does: each game's origin is read
// held, as begin_session reads it, and its timers are started after. The clock may
// not move between the two, or a timer starts off the grid of its game's origin.
TEST_F(LogicalTimeTest, EveryGameStartsItsTimersOnTheGridOfItsOrigin)
{
    std::atomic<bool> done{false};
    std::thread driver([&] {
        for (long real = 0; !done; real += 10)
            sched_drive_real(real);
    });
    const timer_param_proc procs[] = {first_10, first_30, first_100};
    const long periods[] = {10, 30, 100};
    const int games = 2000;
    std::vector<FirstCalls> starts(games);   // a call still under way from a game before writes there
    std::string first_fault;
    for (int game = 0; game < games && first_fault.empty(); game++) {
        FirstCalls *calls = &starts[game];
        sched_hold();
        long origin = sched_now();
        for (int k = 0; k < 3; k++)
            sched_install_param_int(procs[k], calls, (int)periods[k]);
        sched_release();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto all_ran = [&] { return calls->at[0] >= 0 && calls->at[1] >= 0 && calls->at[2] >= 0; };
        while (!all_ran() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        sched_remove_all_with_param(calls);
        for (int k = 0; k < 3 && first_fault.empty(); k++)
            if (calls->at[k] != origin + periods[k])
                first_fault = "game " + std::to_string(game) + ": the " + std::to_string(periods[k]) +
                              " ms timer first ran " + std::to_string(calls->at[k] - origin) +
                              " ms after its game's origin";
    }
    done = true;
    driver.join();
    EXPECT_EQ(first_fault, "");
}

// A rest inside a step never sleeps: the step goes on at once, the real-time driver
// runs no later step until the rested time has passed (then it catches up), and a
// picture shown after the rest waits for that time, as on a thread that slept.
TEST_F(LogicalTimeTest, ARestInsideAStepPassesInRealTimeBeforeWhatFollowsIt)
{
    before_rest = create_bitmap(1024, 768);
    after_rest = create_bitmap(1024, 768);
    clear_to_color(before_rest, makecol(255, 0, 0));
    clear_to_color(after_rest, makecol(0, 0, 255));
    sched_install_int(shows_rests_shows, 20);
    sched_install_int(late_tick, 100);
    sched_drive_real(0);
    sched_drive_real(20);
    EXPECT_EQ(calls, "rests@20 ");
    EXPECT_EQ(getpixel(screen, 0, 0), makecol(255, 0, 0));
    sched_drive_real(400);
    EXPECT_EQ(calls, "rests@20 ");
    EXPECT_EQ(getpixel(screen, 0, 0), makecol(255, 0, 0));
    sched_drive_real(520);
    EXPECT_EQ(calls, "rests@20 late@100 late@200 late@300 late@400 late@500 ");
    EXPECT_EQ(getpixel(screen, 0, 0), makecol(0, 0, 255));
    sched_reset();
    destroy_bitmap(before_rest);
    destroy_bitmap(after_rest);
}

TEST_F(LogicalTimeTest, AHeldStepIsNotOwed)
{
    sched_install_int(late_tick, 10);
    sched_drive_real(0);
    sched_drive_real(20);
    sched_hold();
    sched_drive_real(500);
    sched_release();
    sched_drive_real(530);
    EXPECT_EQ(calls, "late@10 late@20 late@30 late@40 late@50 ");
}

TEST_F(LogicalTimeTest, TheRealTimeAndVirtualPathsGiveTheSameTrace)
{
    std::string by_virtual = play(7, virtual_steps);
    std::string by_real = play(7, uneven_real_clock);
    ASSERT_GT(count_in(by_virtual, "NUMERO DE INIMIGOS"), 1);
    ASSERT_GT(count_in(by_virtual, "removendo"), 0);
    EXPECT_TRUE(by_virtual == by_real) << "the two traces part at byte "
                                       << std::mismatch(by_virtual.begin(), by_virtual.end(), by_real.begin()).first -
                                              by_virtual.begin();
    EXPECT_NE(play(8, virtual_steps), by_virtual);   // the seed matters
}

TEST_F(LogicalTimeTest, TheGameGeneratorGivesTheLibraryNumbersForTheSameSeed)
{
    for (unsigned seed : {0u, 1u, 2u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
        srand(seed);
        seed_game_random(seed);
        for (int i = 0; i < 1000; i++)
            ASSERT_EQ(game_random(), rand()) << "seed " << seed << ", number " << i;
    }
}

}   // namespace
