// The jump: the arc's heights on the stage clock, the drift, the landing.
#include "characters/jump.h"
#include "platform/timers.h"
#include "support/fixtures.h"

namespace {

// Every distinct y a character takes, sampled every 10 ms of virtual time.
std::vector<int> *ys_seen = nullptr;
Boneco *watched = nullptr;
void sample_y(void)
{
    if (ys_seen->empty() || ys_seen->back() != watched->y)
        ys_seen->push_back(watched->y);
}

// The flight went through these heights above y0, in order, each within a pixel
// (the float stage clock drifts from exact tenths), and ended exactly on y0.
void expect_arc(const std::vector<int> &ys, int y0, const std::vector<int> &heights)
{
    ASSERT_EQ(ys.size(), heights.size() + 1) << ::testing::PrintToString(ys);
    for (size_t i = 0; i < heights.size(); i++)
        EXPECT_NEAR(y0 - ys[i], heights[i], 1) << "sample " << i;
    EXPECT_EQ(ys.back(), y0);
}

// Counts the jump ticks of one character by watching its x drift by one each tick.
class JumpTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        current_stage->wave_spawned = 1;   // no enemy comes in: only the jumpers move
        current_stage->enemies_alive = 1;
        advance(250);   // the players stand on the floor band
    }
    // Holds the jump key (and maybe a direction) until b takes off, then lets go.
    void take_off(Boneco &b, int jump_key, int direction_key = 0)
    {
        hold(jump_key);
        if (direction_key)
            hold(direction_key);
        while (!b.jumping)
            advance(10);
        release(jump_key);
        if (direction_key)
            release(direction_key);
    }
    // Follows b's flight to the landing, returning the distinct ys it went through.
    std::vector<int> fly(Boneco &b)
    {
        std::vector<int> ys{b.y};
        ys_seen = &ys;
        watched = &b;
        sched_install_int(sample_y, 10);
        while (b.jumping)
            advance(10);
        sched_remove_int(sample_y);
        return ys;
    }
};

TEST(JumpHeight, TruncatesTowardZero)
{
    EXPECT_EQ(jump_height(150, 70, 2.5f), 156);   // 156.25
    EXPECT_EQ(jump_height(150, 70, 1.5f), 146);   // 146.25
    EXPECT_EQ(jump_height(150, 70, 4.5f), -33);   // -33.75
    EXPECT_EQ(jump_height(130, 71, 1.0f), 95);    // 71 / 2 drops the remainder
    EXPECT_EQ(jump_height(130, 70, 0.0f), 0);
}

struct ArcCase {
    const char *what;
    int player;   // 1 or 2
    int jump_key;
    std::vector<int> heights;
};

TEST_F(JumpTest, EachPlayerFollowsItsArcAndLandsWhereItTookOff)
{
    const ArcCase cases[] = {
        {"player one", 1, KEY_2_PAD, {0, 66, 115, 146, 160, 156, 135, 96, 40}},
        {"player two, a lower arc", 2, KEY_W, {0, 56, 95, 116, 120, 106, 75, 26}},
    };
    for (const ArcCase &c : cases) {
        SCOPED_TRACE(c.what);
        Boneco &b = c.player == 1 ? g->player_one : g->player_two;
        take_off(b, c.jump_key);
        int x0 = b.jump_start_x, y0 = b.jump_start_y;
        expect_arc(fly(b), y0, c.heights);
        EXPECT_EQ(b.x, x0);
        EXPECT_EQ(b.y, y0);
        EXPECT_FALSE(sched_param_installed(jump_tick, &b));
    }
}

TEST_F(JumpTest, JumpToTheRightDriftsOnePixelEveryTickIncludingTheLanding)
{
    Boneco &one = g->player_one;
    take_off(one, KEY_2_PAD, KEY_RIGHT);
    int x0 = one.jump_start_x;
    fly(one);
    EXPECT_GE(one.x - x0, 27);
    EXPECT_LE(one.x - x0, 30);
    EXPECT_EQ(one.y, one.jump_start_y);
}

TEST_F(JumpTest, FirstTickBeforeTheClockMovesLeavesTheCharacterOnTheLineInTheAir)
{
    Boneco &one = g->player_one;
    one.jumping = 1;
    one.jump_start_y = one.y;
    one.jump_start_time = current_stage->clock;
    one.jump_dx = -1;
    int x0 = one.x;
    jump_tick(&one);
    EXPECT_EQ(one.y, one.jump_start_y);
    EXPECT_EQ(one.jumping, 1);
    EXPECT_EQ(one.x, x0 - 1);
}

TEST_F(JumpTest, PauseHoldsTheHeightWhileTheDriftGoesOn)
{
    Boneco &one = g->player_one;
    take_off(one, KEY_2_PAD, KEY_LEFT);
    one.x = 500;
    advance(300);
    int height = one.jump_start_y - one.y;
    ASSERT_GT(height, 0);
    current_stage->paused = 1;
    advance(20);   // a jump tick may still be due from the last clock step
    height = one.jump_start_y - one.y;
    int x = one.x;
    advance(900);
    EXPECT_EQ(one.jump_start_y - one.y, height);
    EXPECT_EQ(one.x, x - 30);
    current_stage->paused = 0;
    fly(one);
    EXPECT_EQ(one.y, one.jump_start_y);
}

TEST_F(JumpTest, ACharacterRemovedInTheAirGetsNoFurtherJumpTick)
{
    Boneco &two = g->player_two;
    take_off(two, KEY_W);
    remove_object(current_stage, &two);
    int y = two.y;
    advance(1000);
    EXPECT_EQ(two.y, y);
    EXPECT_FALSE(sched_param_installed(jump_tick, &two));
}

}   // namespace
