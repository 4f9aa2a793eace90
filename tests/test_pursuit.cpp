// The enemies' pursuit: the target, sight, sidestep, lining up, approach, the wait
// before a strike, and the lost game.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "interaction/pursuit.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "stage/callback_state.h"
#include "stage/stage_tick.h"
#include "support/fixtures.h"

namespace {

// The virtual keys held, by name, in the record's order.
std::string pressed(const Boneco &e)
{
    const struct {
        int value;
        const char *name;
    } keys[] = {{e.ai_up, "up"}, {e.ai_down, "down"}, {e.ai_right, "right"}, {e.ai_left, "left"}, {e.ai_run, "run"}, {e.ai_jump, "jump"}, {e.ai_attack, "attack"}};
    std::string s;
    for (auto k : keys)
        if (k.value) {
            if (!s.empty())
                s += " ";
            s += k.name;
        }
    return s;
}

// Every virtual key held, so that a tick must release what it does not press.
void hold_every_key(Boneco &e)
{
    e.ai_up = e.ai_down = e.ai_right = e.ai_left = e.ai_run = e.ai_jump = e.ai_attack = 1;
}

// The base of every pursuit fixture: a game and one quick enemy (89x109 frame),
// listed after the players, with the widest sight.
class PursuitBase : public WorldTest {
protected:
    void start(int choice)
    {
        g = start_game(choice);
        e = make_enemy(QUICK_ENEMY_SHEET);
        e->sight = 1023;
    }
    // Starts over with a fresh game, for cases that take a player out for good.
    void restart(int choice)
    {
        destroy_stage();
        reset_world();
        start(choice);
    }
    Boneco &one() { return g->player_one; }
    Boneco &two() { return g->player_two; }
    void tick()
    {
        hold_every_key(*e);
        chase_tick(e);
    }
    Game *g = nullptr;
    Boneco *e = nullptr;
};

// A one-player game: player one at index 0 stands at (400, 400), feet at 507; the
// enemy at index 1 on the same row, to its left.
class PursuitTest : public PursuitBase {
protected:
    void SetUp() override
    {
        PursuitBase::SetUp();
        start(CHOICE_ONE_PLAYER);
        one().x = 400;
        one().y = 400;
        e->x = 100;
        e->y = 413;
    }
};

struct DistanceCase {
    int dx, dy;
    int want;
};

TEST_F(PursuitTest, DistanceIsBetweenTopLeftCornersTruncated)
{
    const DistanceCase cases[] = {
        {0, 0, 0},
        {3, 4, 5},
        {-3, -4, 5},
        {1, 1, 1},
        {10, 10, 14},
        {-300, 0, 300},
        {1023, 767, 1278},
    };
    for (const DistanceCase &c : cases) {
        e->x = one().x + c.dx;
        e->y = one().y + c.dy;
        EXPECT_EQ(distance(e->slot, one().slot), c.want) << c.dx << "," << c.dy;
        EXPECT_EQ(distance(one().slot, e->slot), c.want) << c.dx << "," << c.dy;
    }
}

// Both players listed (indices 0 and 1), the enemy at index 2 at (500, 500).
class PursuitTwoPlayerTest : public PursuitBase {
protected:
    void SetUp() override
    {
        PursuitBase::SetUp();
        start(CHOICE_TWO_PLAYERS);
        place_enemy();
    }
    void place_enemy()
    {
        e->x = 500;
        e->y = 500;
    }
};

struct TargetCase {
    const char *what;
    int one_x, two_x;
    bool player_two;
};

TEST_F(PursuitTwoPlayerTest, TheNearestPlayerIsPursuedAndATieGoesToPlayerTwo)
{
    const TargetCase cases[] = {
        {"player one nearer", 300, 850, false},
        {"player two nearer", 250, 700, true},
        {"a tie", 300, 700, true},
        {"a tie one pixel broken", 301, 700, false},
    };
    for (const TargetCase &c : cases) {
        one().x = c.one_x;
        two().x = c.two_x;
        one().y = two().y = 500;
        tick();
        Boneco &want = c.player_two ? two() : one();
        EXPECT_EQ(chase_target, want.slot) << c.what;
        // It walks toward the one it chose.
        EXPECT_EQ(e->ai_right, c.player_two ? 1 : 0) << c.what;
        EXPECT_EQ(e->ai_left, c.player_two ? 0 : 1) << c.what;
    }
}

TEST_F(PursuitTwoPlayerTest, TheNearerDistanceDecidesWhetherTheEnemyIsInSight)
{
    one().x = 200;   // 300 away
    two().x = 900;   // 400 away
    one().y = two().y = 500;
    e->sight = 300;
    tick();
    EXPECT_EQ(pressed(*e), "left");
    e->sight = 299;
    tick();
    EXPECT_EQ(pressed(*e), "");
}

struct GoneCase {
    const char *what;
    bool one_gone;
    int one_x, two_x;   // the one left is the farther, and on the other side
    const char *keys;
};

TEST_F(PursuitTwoPlayerTest, WithOnePlayerGoneTheOtherIsPursuedHoweverFar)
{
    const GoneCase cases[] = {
        {"player one gone", true, 450, 900, "down right"},   // player two stands lower
        {"player two gone", false, 100, 600, "up left"},
    };
    for (const GoneCase &c : cases) {
        SCOPED_TRACE(c.what);
        restart(CHOICE_TWO_PLAYERS);
        place_enemy();
        one().x = c.one_x;
        two().x = c.two_x;
        Boneco &gone = c.one_gone ? one() : two(), &left = c.one_gone ? two() : one();
        remove_object(current_stage, &gone);
        tick();
        EXPECT_EQ(chase_target, left.slot);
        EXPECT_EQ(pressed(*e), c.keys);
        EXPECT_EQ(current_stage->quit, 0);
    }
}

TEST_F(PursuitTwoPlayerTest, AOnePlayerStageIgnoresPlayerTwo)
{
    current_stage->players = 1;
    one().x = 100;
    two().x = 650;   // much nearer, still listed
    tick();
    EXPECT_EQ(chase_target, one().slot);
    EXPECT_EQ(e->ai_left, 1);
    EXPECT_EQ(e->ai_right, 0);
}

TEST_F(PursuitTest, ATargetExactlyAtSightIsPursuedOnePixelFartherIsNot)
{
    one().x = 200;
    one().y = 100;
    e->x = 500;
    e->y = 500;   // 300 across, 400 up: 500 away
    e->sight = 500;
    chase_waiting = 1;
    dodge_direction = 3;
    tick();
    EXPECT_EQ(pressed(*e), "up left");
    EXPECT_EQ(chase_waiting, 0);     // walking cancels the wait
    EXPECT_EQ(dodge_direction, 0);   // not blocked: no sidestep

    e->sight = 499;
    chase_waiting = 1;
    dodge_direction = 3;
    tick();
    EXPECT_EQ(pressed(*e), "");
    EXPECT_EQ(chase_target, one().slot);
    EXPECT_EQ(chase_waiting, 1);
    EXPECT_EQ(dodge_direction, 3);
}

struct SidestepCase {
    const char *what;
    int enemy_x;
    int dodge_before;
    int blocked_up, blocked_down;
    int target_x;
    int dodge_after;
    const char *keys;   // the sidestep key, and the approach key on the other side
};

TEST_F(PursuitTest, AVerticallyBlockedEnemySidestepsTheSharedWay)
{
    const SidestepCase cases[] = {
        {"blocked from x 724: to the left", 724, 0, 1, 0, 900, 3, "right left"},
        {"blocked from x 723: to the right", 723, 0, 0, 1, 100, 2, "right left"},
        {"a right sidestep in force, whatever x", 900, 2, 1, 0, 100, 2, "right left"},
        {"a left sidestep in force, whatever x", 100, 3, 0, 1, 900, 3, "right left"},
        {"not blocked: the sidestep ends", 724, 3, 0, 0, 900, 0, "right"},
    };
    for (const SidestepCase &c : cases) {
        e->x = c.enemy_x;
        e->blocked_up = c.blocked_up;
        e->blocked_down = c.blocked_down;
        one().x = c.target_x;
        dodge_direction = c.dodge_before;
        tick();
        EXPECT_EQ(dodge_direction, c.dodge_after) << c.what;
        EXPECT_EQ(pressed(*e), c.keys) << c.what;
    }
}

struct AlignCase {
    int enemy_y;
    int target_jumping;
    const char *keys;
};

TEST_F(PursuitTest, TheEnemyChangesRowsOnlyWhenFeetAre25ApartAndTheTargetStands)
{
    // Player one's feet at 507; the enemy's at enemy_y + 94, left of it and far.
    const AlignCase cases[] = {
        {413, 0, "right"},        // level
        {437, 0, "right"},        // 24 below
        {438, 0, "up right"},     // 25 below
        {389, 0, "right"},        // 24 above
        {388, 0, "down right"},   // 25 above
        {600, 0, "up right"},
        {438, 1, "right"},   // target in the air: stay on this row
        {388, 1, "right"},
    };
    for (const AlignCase &c : cases) {
        e->y = c.enemy_y;
        one().jumping = c.target_jumping;
        tick();
        EXPECT_EQ(pressed(*e), c.keys) << c.enemy_y << (c.target_jumping ? " jumping" : "");
    }
    one().jumping = 0;
}

struct ApproachCase {
    const char *what;
    int enemy_x;
    int blocked_right, blocked_left;
    int facing_before;
    const char *keys;
    int facing_after;
    int waiting_after;
};

TEST_F(PursuitTest, ApproachUntil10PxApartThenFaceTheTarget)
{
    // Player one's frame spans 400..514. A wait is running, started at this very clock.
    const ApproachCase cases[] = {
        {"left, 11 px short: walk right", 300, 0, 0, 2, "right", 2, 0},
        {"left, exactly 10 px short: in range", 301, 0, 0, 2, "right", 1, 1},
        {"right, 11 px beyond: walk left", 526, 0, 0, 1, "left", 1, 0},
        {"right, exactly 10 px beyond: in range", 525, 0, 0, 1, "left", 2, 1},
        {"overlapping, right of the target", 450, 0, 0, 1, "left", 2, 1},
        {"same x counts as on the left", 400, 0, 0, 2, "right", 1, 1},
        {"far left, blocked on the way", 100, 1, 0, 2, "right", 1, 1},
        {"far right, blocked on the way", 800, 0, 1, 1, "left", 2, 1},
        {"far left, blocked only behind: walk", 100, 0, 1, 2, "right", 2, 0},
    };
    current_stage->clock = 2.5f;
    for (const ApproachCase &c : cases) {
        e->x = c.enemy_x;
        e->blocked_right = c.blocked_right;
        e->blocked_left = c.blocked_left;
        e->facing = c.facing_before;
        chase_waiting = 1;
        chase_wait_start = 2.5f;
        tick();
        EXPECT_EQ(pressed(*e), c.keys) << c.what;
        EXPECT_EQ(e->facing, c.facing_after) << c.what;
        EXPECT_EQ(chase_waiting, c.waiting_after) << c.what;
    }
}

struct WaitCase {
    const char *what;
    float start, now;
    bool decides;
};

TEST_F(PursuitTest, AStrikeIsDecidedOnlyOnceMoreThanTwoTenthsHavePassed)
{
    e->x = 301;   // in range, left of the target
    // From idle, the first tick in range starts the wait at the current clock.
    current_stage->clock = 1.7f;
    tick();
    EXPECT_EQ(chase_waiting, 1);
    EXPECT_EQ(chase_wait_start, 1.7f);
    EXPECT_EQ(pressed(*e), "right");

    const WaitCase cases[] = {
        {"same tick's clock", 1.0f, 1.0f, false},
        {"0.1 later", 1.0f, 1.1f, false},
        {"0.2 on the clock, a hair under in double precision", 0.5f, 0.7f, false},
        {"0.2 on the clock, again under", 0.3f, 0.5f, false},
        {"0.2 on the clock, a hair over in double precision", 0.0f, 0.2f, true},
        {"0.3 later", 0.5f, 0.8f, true},
        {"long after", 1.0f, 9.0f, true},
    };
    for (const WaitCase &c : cases) {
        chase_waiting = 1;
        chase_wait_start = c.start;
        current_stage->clock = c.now;
        tick();
        if (c.decides) {
            EXPECT_EQ(chase_waiting, 0) << c.what;
            EXPECT_EQ(e->ai_right, 0) << c.what;
            EXPECT_EQ(e->ai_left, 0) << c.what;
            EXPECT_TRUE(e->ai_attack == 0 || e->ai_attack == 1) << c.what;
        } else {
            EXPECT_EQ(chase_waiting, 1) << c.what;
            EXPECT_EQ(chase_wait_start, c.start) << c.what;
            EXPECT_EQ(pressed(*e), "right") << c.what;
        }
        EXPECT_EQ(e->facing, 1) << c.what;
    }
}

TEST_F(PursuitTest, TheDecisionReleasesTheSidestepKeyToo)
{
    e->x = 301;
    e->blocked_up = 1;
    dodge_direction = 3;
    chase_waiting = 1;
    chase_wait_start = 0.5f;
    current_stage->clock = 0.8f;
    tick();
    EXPECT_EQ(e->ai_left, 0);
    EXPECT_EQ(e->ai_right, 0);
    EXPECT_EQ(dodge_direction, 3);
}

TEST_F(PursuitTest, OnTheStageClockAStrikeComesTwoOrThreeTicksAfterTheWaitStarts)
{
    e->x = 301;
    std::vector<int> gaps;
    std::vector<int> coin;
    int started = -1;
    for (int t = 0; t < 60; t++) {
        advance_clock();
        int was_waiting = chase_waiting;
        tick();
        EXPECT_EQ(e->ai_run, 0);
        EXPECT_EQ(e->ai_jump, 0);
        if (!was_waiting) {
            EXPECT_EQ(chase_waiting, 1) << t;
            started = t;
        } else if (!chase_waiting) {
            gaps.push_back(t - started);
            coin.push_back(e->ai_attack);
            EXPECT_EQ(e->ai_right, 0) << t;
        } else {
            EXPECT_EQ(pressed(*e), "right") << t;
        }
    }
    ASSERT_GE(gaps.size(), 15u);
    for (int gap : gaps)
        EXPECT_TRUE(gap == 2 || gap == 3) << gap;
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), 2), gaps.end());
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), 3), gaps.end());
    // The strike is a coin toss: both sides come up.
    for (int c : coin)
        EXPECT_TRUE(c == 0 || c == 1) << c;
    EXPECT_NE(std::find(coin.begin(), coin.end(), 0), coin.end());
    EXPECT_NE(std::find(coin.begin(), coin.end(), 1), coin.end());
}

TEST_F(PursuitTest, AllEnemiesShareOneWait)
{
    e->x = 301;   // in range on the target's left
    Boneco *other = make_enemy(QUICK_ENEMY_SHEET);
    other->sight = 1023;
    other->x = 525;   // in range on the target's right
    other->y = 413;
    current_stage->clock = 1.0f;
    tick();   // the first enemy starts the wait
    ASSERT_EQ(chase_waiting, 1);

    current_stage->clock = 1.3f;
    hold_every_key(*other);
    chase_tick(other);   // the other one ends it
    EXPECT_EQ(chase_waiting, 0);
    EXPECT_EQ(other->ai_left, 0);

    tick();   // a new wait
    ASSERT_EQ(chase_waiting, 1);
    other->x = 900;   // walking toward the target cancels it for everyone
    chase_tick(other);
    EXPECT_EQ(pressed(*other), "left");
    EXPECT_EQ(chase_waiting, 0);
}

TEST_F(PursuitTest, BlockedEnemiesSidesteppingRightStayWithinSightOfTheRightEdge)
{
    current_stage->wave_spawned = 1;   // no wave of its own: just these two enemies
    current_stage->enemies_alive = 2;
    one().x = 909;   // as far right as player one gets
    one().y = 408;
    Boneco *other = make_enemy(QUICK_ENEMY_SHEET);
    e->x = 1124;   // both waiting at the entry line, one above the
    e->y = 500;    // other, so that each blocks the other's way
    other->x = 1120;
    other->y = 560;
    e->sight = other->sight = 436;
    dodge_direction = 2;   // a right sidestep left over from another enemy
    int rightmost = 0;
    bool entered = false;
    for (int t = 0; t < 50; t++) {
        advance(100);
        rightmost = std::max({rightmost, e->x, other->x});
        entered = entered || (e->x < 1024 && other->x < 1024);
    }
    EXPECT_LE(rightmost, 1124);
    EXPECT_TRUE(entered);
}

// Game over: what the screen shows every 10 ms while the pursuit tick runs.
struct Sample {
    long at;
    bool picture;
    int quit;
};
std::vector<Sample> samples;
BITMAP *gameover_picture = nullptr;

bool shows(BITMAP *bmp, BITMAP *picture)
{
    for (int y = 0; y < 768; y++)
        if (memcmp(bmp->line[y], picture->line[y], 1024 * 2) != 0)
            return false;
    return true;
}

void sample_screen(void)
{
    samples.push_back({sched_now(), shows(screen, gameover_picture), current_stage->quit});
}

class PursuitGameOverTest : public PursuitBase {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gameover_picture = load_bitmap("gameover.bmp", NULL);
        ASSERT_NE(gameover_picture, nullptr);
        ASSERT_EQ(bitmap_color_depth(gameover_picture), 16);
        samples.clear();
    }
    void TearDown() override
    {
        destroy_bitmap(gameover_picture);
        gameover_picture = nullptr;
        PursuitBase::TearDown();
    }
    // Runs the enemy's pursuit tick with nothing else on the timers but the sampler.
    void run_lost_tick()
    {
        ASSERT_FALSE(shows(screen, gameover_picture));
        sched_reset();
        sched_install_int(sample_screen, 10);
        hold_every_key(*e);
        chase_tick(e);
        sched_remove_int(sample_screen);
    }
};

// A one-player game shows the picture at once, then rests; a two-player game rests
// on the last frame, then shows the picture. Either way quit is set at the end.
TEST_F(PursuitGameOverTest, ShowsThePictureBeforeOrAfterTheRestByGameMode)
{
    const struct {
        int choice;
        bool picture_during_rest;
    } modes[] = {{CHOICE_ONE_PLAYER, true}, {CHOICE_TWO_PLAYERS, false}};
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.choice == CHOICE_ONE_PLAYER ? "one player" : "two players");
        sched_reset();
        destroy_stage();
        reset_world();
        samples.clear();
        g = start_game(mode.choice);
        e = make_enemy(QUICK_ENEMY_SHEET);
        remove_object(current_stage, &one());
        if (mode.choice == CHOICE_TWO_PLAYERS)
            remove_object(current_stage, &two());
        run_lost_tick();

        ASSERT_EQ(samples.size(), 50u);
        for (const Sample &s : samples) {
            EXPECT_EQ(s.picture, mode.picture_during_rest) << s.at;
            EXPECT_EQ(s.quit, 0) << s.at;
        }
        EXPECT_EQ(sched_now(), 500);
        EXPECT_EQ(current_stage->quit, 1);
        EXPECT_TRUE(shows(screen, gameover_picture));
        EXPECT_TRUE(shows(current_stage->background->image, gameover_picture));
        EXPECT_EQ(pressed(*e), "");
    }
}

}   // namespace
