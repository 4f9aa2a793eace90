// The stage tick: the clock, the order of its steps, Pause and Caps Lock.
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/callback_state.h"
#include "stage/stage_tick.h"
#include "support/fixtures.h"

namespace {

using StageTickTest = TwoPlayerTest;

TEST_F(StageTickTest, TenTicksMakeOneSecondAsASingleFloatAddsIt)
{
    advance(1000);
    float expected = 0.0f;
    for (int n = 0; n < 10; n++)
        expected = (float)((double)expected + 0.1);
    EXPECT_EQ(current_stage->clock, expected);
    EXPECT_NEAR(current_stage->clock, 1.0f, 1e-6);
    EXPECT_EQ(count_in(trace_take(), "Vou jogar 1"), 10);
}

TEST_F(StageTickTest, OnePressOfPauseFreezesTheGameAndTheNextReleasesIt)
{
    advance(500);
    // The library latches Pause: a press sets the key and it stays set after the release.
    hold(KEY_PAUSE);
    advance(100);
    ASSERT_EQ(current_stage->paused, 1);
    float clock = current_stage->clock;
    int x = g->player_one.x;
    trace_take();
    hold(KEY_RIGHT);
    advance(2000);
    EXPECT_EQ(current_stage->paused, 1);
    EXPECT_EQ(current_stage->clock, clock);
    EXPECT_EQ(g->player_one.x, x);
    EXPECT_EQ(count_in(trace_take(), "Vou jogar 1"), 0);
    release(KEY_PAUSE);   // the second press clears the latched key
    advance(100);
    EXPECT_EQ(current_stage->paused, 0);
    advance(500);
    EXPECT_GT(current_stage->clock, clock);
    EXPECT_GT(g->player_one.x, x);
    EXPECT_GT(count_in(trace_take(), "Vou jogar 1"), 0);
}

TEST_F(StageTickTest, CapsLockHeldTwoTicksGoesToTheSecondStageThenToVictory)
{
    advance(300);
    hold(KEY_CAPSLOCK);
    advance(100);
    EXPECT_EQ(current_stage->stage_number, 1);
    EXPECT_EQ(current_stage->background->floor_top, 491);
    EXPECT_EQ(g->player_one.x, 0);
    EXPECT_EQ(g->player_two.x, 0);
    EXPECT_EQ(current_stage->quit, 0);
    long before = sched_now();
    advance(100);
    EXPECT_EQ(current_stage->quit, 1);
    EXPECT_EQ(sched_now() - before, 100 + 900);   // the victory picture is held for 0.9 s
    EXPECT_TRUE(shows_picture(screen, "youwin.bmp"));
}

TEST_F(StageTickTest, TheVictoryPictureStaysOnScreenAfterTheLastScroll)
{
    current_stage->stage_number = 1;
    current_stage->background->scroll_x = 3075;   // the last screen of the second stage
    hold(KEY_CAPSLOCK);
    advance(100);   // a last frame, then the victory picture
    release(KEY_CAPSLOCK);
    trace_take();
    advance(300);
    EXPECT_TRUE(shows_picture(screen, "youwin.bmp"));
    EXPECT_EQ(count_in(trace_take(), "Vou jogar 1"), 0);
}

TEST_F(StageTickTest, CapsLockWorksWhilePaused)
{
    current_stage->paused = 1;
    hold(KEY_CAPSLOCK);
    advance(100);
    EXPECT_EQ(current_stage->stage_number, 1);
}

TEST_F(StageTickTest, NoFrameIsDrawnDuringAKnockBackButWavesAreManaged)
{
    knockback_busy = true;
    advance(100);
    std::string t = trace_take();
    EXPECT_EQ(count_in(t, "Vou jogar 1"), 0);
    EXPECT_NE(t.find("NUMERO DE INIMIGOS: "), std::string::npos);
    EXPECT_EQ(current_stage->wave_spawned, 1);
}

}   // namespace
