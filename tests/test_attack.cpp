// A blow: the striker's attack animation on the shared timeline, and the victim's knock-back.
#include <string>
#include <vector>

#include "characters/attack.h"
#include "characters/control.h"
#include "interaction/pursuit.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/callback_state.h"
#include "stage/stage_tick.h"
#include "support/fixtures.h"

namespace {

// Index of the shown image in b's attack table, or -1 when it is not an attack frame.
int attack_index(const Boneco &b)
{
    for (int k = 0; k < 2 * b.attack_frames; k++)
        if (b.attack_images[k] == b.image)
            return k;
    return -1;
}

bool listed(const Boneco *b)
{
    for (int i = 0; i < current_stage->count; i++)
        if (current_stage->objects[i] == b)
            return true;
    return false;
}

class AttackTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        render_busy = false;   // as after the first frame
        one().x = 100;         // on the floor band, far apart
        one().y = 408;
        two().x = 700;
        two().y = 609;
        trace_take();
    }

    // A wave counted as running keeps the wave manager from bringing enemies in.
    void no_waves()
    {
        current_stage->wave_spawned = 1;
        current_stage->enemies_alive = 1;
    }
    // One update with b's attack key down, as the game's update timer would run it.
    void press_attack(Boneco &b)
    {
        int k = b.kind == KIND_PLAYER_ONE ? KEY_0_PAD : KEY_E;
        hold(k);
        boneco_update(&b);
        release(k);
    }
    // Runs b's attack ticks to the end of its attack, two ticks for every 0.1 s of stage
    // clock as their 50 ms period gives; returns the attack-table entry shown after each tick.
    std::vector<int> play_attack(Boneco &b)
    {
        std::vector<int> shown;
        for (int n = 0; n < 40 && b.attacking; n++) {
            attack_tick(&b);
            shown.push_back(attack_index(b));
            if (n % 2 == 1)
                advance_clock();
        }
        return shown;
    }
    // Starts a pending knock-back on b through its update.
    void strike(Boneco &b, int from, int damage)
    {
        b.hit_from = from;
        b.pending_damage = damage;
        boneco_update(&b);
    }
};

struct AttackCase {
    const char *what;
    int player;   // 1 or 2
    int facing;
    std::vector<int> shown;
};

TEST_F(AttackTest, AnAttackShowsThreeFramesOfItsFacingThenEnds)
{
    // Each frame for one 0.1 s step of the clock; the third stays until the attack ends,
    // 350 ms after its first tick.
    const AttackCase cases[] = {
        {"player one facing right", 1, 1, {0, 0, 1, 1, 2, 2, 2, 2}},
        {"player one facing left", 1, 2, {6, 6, 7, 7, 8, 8, 8, 8}},
        {"player two facing left", 2, 2, {4, 4, 5, 5, 6, 6, 6, 6}},
    };
    for (const AttackCase &c : cases) {
        Boneco &b = c.player == 1 ? one() : two();
        b.facing = c.facing;
        press_attack(b);
        ASSERT_EQ(b.attacking, 1) << c.what;
        ASSERT_TRUE(sched_param_installed(attack_tick, &b)) << c.what;
        EXPECT_EQ(play_attack(b), c.shown) << c.what;
        EXPECT_EQ(b.attacking, 0) << c.what;
        EXPECT_EQ(b.attack_base, 0) << c.what;
        EXPECT_EQ(attack_ready, 1) << c.what;
        EXPECT_FALSE(sched_param_installed(attack_tick, &b)) << c.what;
    }
}

TEST_F(AttackTest, HoldingTheAttackKeyRepeatsTheAttack)
{
    // Updates run every 100 ms: a new attack starts at the first update after one ends,
    // and plays from its first frame. Until then the last frame of the previous one stays.
    no_waves();
    hold(KEY_0_PAD);
    std::vector<std::vector<int>> attacks;   // the frames each attack showed, from frame 0 on
    long ended_at = -1, longest_gap = 0;
    int was = one().attacking;
    for (int t = 0; t < 2000; t += 10) {
        advance(10);
        int now = one().attacking;
        if (was && !now)
            ended_at = sched_now();
        if (!was && now) {
            attacks.push_back({});
            if (ended_at >= 0 && sched_now() - ended_at > longest_gap)
                longest_gap = sched_now() - ended_at;
        }
        int k = attack_index(one());
        if (now && !attacks.empty() && (attacks.back().empty() ? k == 0 : attacks.back().back() != k))
            attacks.back().push_back(k);
        was = now;
    }
    ASSERT_GE(attacks.size(), 4u);
    for (size_t n = 0; n + 1 < attacks.size(); n++)
        EXPECT_EQ(attacks[n], (std::vector<int>{0, 1, 2})) << "attack " << n;
    EXPECT_GT(longest_gap, 0);
    EXPECT_LE(longest_gap, 100);
    EXPECT_EQ(one().x, 100);   // nothing moves while attacking
}

TEST_F(AttackTest, PauseHoldsARunningAttacksFrame)
{
    no_waves();
    hold(KEY_0_PAD);
    for (int n = 0; n < 30 && attack_index(one()) != 0; n++)
        advance(10);
    ASSERT_EQ(attack_index(one()), 0);
    release(KEY_0_PAD);
    current_stage->paused = 1;
    advance(1000);
    EXPECT_EQ(one().attacking, 1);
    EXPECT_EQ(attack_index(one()), 0);
    EXPECT_TRUE(sched_param_installed(attack_tick, &one()));
    current_stage->paused = 0;
    advance(500);
    EXPECT_EQ(one().attacking, 0);
    EXPECT_FALSE(sched_param_installed(attack_tick, &one()));
}

struct KnockCase {
    const char *what;
    int player;
    int hit_from;
    int damage;
    int first, second;   // x after the first and second tick, from 500
};

TEST_F(AttackTest, KnockBackPushesTwiceAwayFromTheStrikerAndEndsOnTheThirdTick)
{
    const KnockCase cases[] = {
        {"player two struck from its right", 2, 1, 25, 500 - 33, 500 - 66},
        {"player one struck from its left", 1, 2, 10, 500 + 38, 500 + 76},
    };
    for (const KnockCase &c : cases) {
        Boneco &b = c.player == 1 ? one() : two();
        b.x = 500;
        b.health = 100;
        strike(b, c.hit_from, c.damage);
        ASSERT_EQ(b.knockback_active, 1) << c.what;
        ASSERT_TRUE(sched_param_installed(knockback_tick, &b)) << c.what;
        EXPECT_EQ(b.x, 500) << c.what;   // the update only starts it

        knockback_tick(&b);
        EXPECT_EQ(b.x, c.first) << c.what;
        EXPECT_EQ(b.health, 100 - c.damage) << c.what;
        EXPECT_TRUE(knockback_busy) << c.what;
        knockback_tick(&b);
        EXPECT_EQ(b.x, c.second) << c.what;
        knockback_tick(&b);
        EXPECT_EQ(b.x, c.second) << c.what;
        EXPECT_EQ(b.health, 100 - c.damage) << c.what;   // the damage is taken once
        EXPECT_EQ(b.hit_from, 0) << c.what;
        EXPECT_EQ(b.knockback_active, 0) << c.what;
        EXPECT_FALSE(knockback_busy) << c.what;
        EXPECT_EQ(knockback_ready, 1) << c.what;
        EXPECT_FALSE(sched_param_installed(knockback_tick, &b)) << c.what;
    }
}

TEST_F(AttackTest, AQuickEnemyTakesTwoBlowsAndLeavesOnTheThird)
{
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    make_enemy(HEAVY_ENEMY_SHEET);
    current_stage->enemies_alive = 2;
    enemy->x = 400;
    enemy->y = 600;
    for (int health : {20, 5}) {
        int x = enemy->x;
        strike(*enemy, 2, one().attack_damage);
        ASSERT_EQ(enemy->knockback_active, 1);
        for (int n = 0; n < 5 && enemy->knockback_active; n++)
            knockback_tick(enemy);
        EXPECT_EQ(enemy->health, health);
        EXPECT_EQ(enemy->x, x + 66);
        EXPECT_EQ(enemy->knockback_active, 0);
    }
    strike(*enemy, 2, one().attack_damage);
    int count = current_stage->count;
    trace_take();
    knockback_tick(enemy);   // knocked out on the first tick: destroyed, not touched again
    EXPECT_EQ(trace_take(), "removendo\nINIMIGOS VIVOS : 1\n");
    EXPECT_EQ(current_stage->count, count - 1);
    EXPECT_FALSE(listed(enemy));
    EXPECT_EQ(current_stage->enemies_alive, 1);
    EXPECT_FALSE(knockback_busy);
    EXPECT_EQ(knockback_ready, 1);
    EXPECT_FALSE(sched_param_installed(knockback_tick, enemy));
    EXPECT_FALSE(sched_param_installed(boneco_update, enemy));
    EXPECT_FALSE(sched_param_installed(chase_tick, enemy));
}

TEST_F(AttackTest, APlayerWithoutHealthLeavesThePlayButIsKept)
{
    two().health = 15;
    two().x = 600;
    strike(two(), 1, 25);
    trace_take();
    knockback_tick(&two());
    EXPECT_EQ(trace_take(), "removendo\nINIMIGOS VIVOS : 0\n");
    EXPECT_EQ(two().x, 600);   // no push on the knock-out tick
    EXPECT_EQ(two().health, -10);
    EXPECT_EQ(two().hit_from, 0);
    EXPECT_EQ(two().knockback_active, 0);
    EXPECT_FALSE(knockback_busy);
    EXPECT_FALSE(listed(&two()));
    EXPECT_EQ(current_stage->p2_slot, -1);
    EXPECT_EQ(current_stage->count, 1);
    EXPECT_FALSE(sched_param_installed(boneco_update, &two()));
    EXPECT_FALSE(sched_param_installed(knockback_tick, &two()));
    EXPECT_STREQ(two().name, "sabretooth");   // still a whole character, for main to destroy
    hold(KEY_G);
    advance(500);
    EXPECT_EQ(two().x, 600);   // it no longer acts
}

TEST_F(AttackTest, NoFrameIsDrawnWhileAKnockBackRuns)
{
    no_waves();   // only the players are drawn
    advance(250);
    two().hit_from = 1;
    two().pending_damage = 20;
    for (int n = 0; n < 20 && !knockback_busy; n++)
        advance(10);
    ASSERT_TRUE(knockback_busy);
    trace_take();
    float clock = current_stage->clock;
    for (int n = 0; n < 30 && knockback_busy; n++)
        advance(10);
    ASSERT_FALSE(knockback_busy);
    EXPECT_GT(current_stage->clock, clock);   // a stage tick ran meanwhile
    EXPECT_EQ(count_in(trace_take(), "Vou jogar"), 0);
    advance(100);
    std::string t = trace_take();
    EXPECT_GT(count_in(t, "Vou jogar"), 0);
    EXPECT_NE(t.find("Na posicao ( 634,"), std::string::npos) << t;   // drawn at its new place
}

// A whole blow in virtual time, in a one-player game.
using AttackBlowTest = WorldTest;

TEST_F(AttackBlowTest, PlayerOneHoldingAttackBesideAnEnemyKnocksItBack)
{
    Game *g = start_game(CHOICE_ONE_PLAYER);
    current_stage->wave_spawned = 1;   // no wave of its own: just this enemy
    current_stage->enemies_alive = 1;
    Boneco &one = g->player_one;
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    enemy->sight = 0;   // it stands still
    one.x = 100;
    one.y = 408;      // feet on the floor line 530
    enemy->x = 180;   // its box reaches 5 px into player one's
    enemy->y = 421;
    hold(KEY_0_PAD);
    for (int n = 0; n < 100 && !enemy->knockback_active; n++)
        advance(10);
    ASSERT_EQ(enemy->knockback_active, 1);
    release(KEY_0_PAD);
    advance(500);
    EXPECT_EQ(enemy->health, 35 - 15);
    EXPECT_EQ(enemy->x, 180 + 2 * 33);   // pushed to the right, away from player one
    EXPECT_EQ(enemy->hit_from, 0);
    EXPECT_EQ(enemy->knockback_active, 0);
    EXPECT_EQ(one.health, 100);
    EXPECT_EQ(one.x, 100);
}

TEST_F(AttackTest, ACharacterKnockedOutMidAttackReleasesTheAttackTimeline)
{
    press_attack(two());
    attack_tick(&two());
    ASSERT_EQ(attack_ready, 0);   // its timeline runs
    two().health = 10;
    strike(two(), 1, 25);
    knockback_tick(&two());
    ASSERT_FALSE(listed(&two()));
    EXPECT_FALSE(sched_param_installed(attack_tick, &two()));
    EXPECT_EQ(attack_ready, 1);
    for (int n = 0; n < 10; n++)
        advance_clock();   // later on, player one attacks
    press_attack(one());
    EXPECT_EQ(play_attack(one()), (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2}));
}

TEST_F(AttackTest, ACharacterKnockedOutWhileAnotherStillAttacksLeavesTheTimelineRunning)
{
    press_attack(one());
    attack_tick(&one());
    attack_tick(&one());
    advance_clock();
    press_attack(two());   // player two joins the timeline player one is playing
    attack_tick(&two());
    two().health = 10;
    strike(two(), 1, 25);
    knockback_tick(&two());
    ASSERT_FALSE(listed(&two()));
    EXPECT_EQ(attack_ready, 0);
    // Player one's attack goes on from its second frame; it does not start over.
    EXPECT_EQ(play_attack(one()), (std::vector<int>{1, 1, 2, 2, 2, 2}));
}

TEST_F(AttackTest, RemovingACharacterThatIsNotAttackingLeavesTheTimelineRunning)
{
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    current_stage->enemies_alive = 1;
    press_attack(one());
    attack_tick(&one());
    advance_clock();
    remove_object(current_stage, enemy);
    EXPECT_EQ(attack_ready, 0);
    attack_tick(&one());
    EXPECT_EQ(attack_index(one()), 1);   // the attack goes on where it was
}

}   // namespace
