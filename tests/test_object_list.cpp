// The stage's object list: appending, removing, and the slots kept in step.
#include "characters/control.h"
#include "interaction/pursuit.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "support/fixtures.h"

namespace {

// Each test starts with both players and one enemy listed, enemies_alive at 1 for that enemy, and
// the trace emptied so each test reads only its own output.
class ObjectListTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        enemy = make_enemy(QUICK_ENEMY_SHEET);
        current_stage->enemies_alive = 1;
        trace_take();
    }
    Boneco *enemy = nullptr;
};

TEST_F(ObjectListTest, RemovingIndexZeroMovesTheOthersDownWithTheirSlots)
{
    // The object at index 0 goes: the rest shift down and each slot is renumbered to its new
    // index, p1_slot becomes -1 and p2_slot 0, and player one's boneco_update is uninstalled; the
    // count printed stays 1 since no enemy went.
    remove_object(current_stage, &g->player_one);
    EXPECT_EQ(trace_take(), "removendo\nINIMIGOS VIVOS : 1\n");
    ASSERT_EQ(current_stage->count, 2);
    EXPECT_EQ(current_stage->objects[0], &g->player_two);
    EXPECT_EQ(current_stage->objects[1], enemy);
    EXPECT_EQ(g->player_two.slot, 0);
    EXPECT_EQ(enemy->slot, 1);
    EXPECT_EQ(current_stage->p1_slot, -1);
    EXPECT_EQ(current_stage->p2_slot, 0);
    EXPECT_FALSE(sched_param_installed(boneco_update, &g->player_one));
}

TEST_F(ObjectListTest, RemovingTheLastEnemyCountsItBeforePrinting)
{
    // The trace prints the count after it is decremented, so it reads 0, and the enemy's
    // chase_tick is uninstalled.
    remove_object(current_stage, enemy);   // destroys it
    EXPECT_EQ(trace_take(), "removendo\nINIMIGOS VIVOS : 0\n");
    EXPECT_EQ(current_stage->count, 2);
    EXPECT_EQ(current_stage->enemies_alive, 0);
    EXPECT_FALSE(sched_param_installed(chase_tick, enemy));
}

TEST_F(ObjectListTest, RemovingAPlayerTwiceFindsNothingTheSecondTime)
{
    remove_object(current_stage, &g->player_two);
    trace_take();
    // A second removal of the same object prints only the second line shown and changes neither
    // count.
    remove_object(current_stage, &g->player_two);
    EXPECT_EQ(trace_take(), "removendo\nnao encontrou\n");
    EXPECT_EQ(current_stage->count, 2);
    EXPECT_EQ(current_stage->enemies_alive, 1);
}

TEST_F(ObjectListTest, AFullListRefusesANewCharacterWhichNeverActs)
{
    // Once the list holds MAX_OBJECTS, a Boneco made gets slot -1 and neither update is installed,
    // while every listed object keeps its slot equal to its index.
    while (current_stage->count < MAX_OBJECTS)
        make_enemy(HEAVY_ENEMY_SHEET);
    Boneco extra(QUICK_ENEMY_SHEET, 0, 5, 600, 70);
    EXPECT_EQ(current_stage->count, MAX_OBJECTS);
    EXPECT_EQ(extra.slot, -1);
    EXPECT_FALSE(sched_param_installed(boneco_update, &extra));
    EXPECT_FALSE(sched_param_installed(chase_tick, &extra));
    for (int i = 0; i < current_stage->count; i++)
        EXPECT_EQ(current_stage->objects[i]->slot, i);
}

}   // namespace
