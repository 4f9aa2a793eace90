// main's set-up of a game: the players' construction trace, the list and the slots.
#include "characters/control.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/backgrounds.h"
#include "stage/callback_state.h"
#include "stage/stage_tick.h"
#include "support/fixtures.h"

namespace {

// Builds the exact trace one player's construction writes, framed by the banner and naming the
// bitmap it loads; the tests join two of these in build order, so any change to that trace must be
// made here too.
std::string construction_trace(const char *banner, const char *file)
{
    return std::string(" \n\n########### ") + banner + " #######\n" + "to mexendo com : " + file +
           "\n" + "oi\n" + "criei bitmap\n" + "capturei bitmaps\n" + "capturei bitmaps de ataque\n" +
           "zerei vetor de colisao e movimento inimigo\n" + "defini visao do inimigo\n" +
           "inseri no array de objetos\n" + "criei contador pra movimento boneco\n" +
           "termino classe boneco\n#########################\n";
}

TEST_F(WorldTest, TwoPlayerGameListsPlayerOneFirstAndPlayerTwoSecond)
{
    Game *g = start_game(CHOICE_TWO_PLAYERS);
    // Player one's trace comes first, so the players are built in that order.
    EXPECT_EQ(trace_take(), construction_trace("PLAYER 1", "wolverine.bmp") +
                                construction_trace("PLAYER 2", "sabretooth.bmp"));
    Estagio *stage = g->stage;
    EXPECT_EQ(current_stage, stage);
    // ASSERT rather than EXPECT, because the checks below read objects[0] and objects[1], which
    // only exist when the count is 2.
    ASSERT_EQ(stage->count, 2);
    EXPECT_EQ(stage->objects[0], &g->player_one);
    EXPECT_EQ(stage->objects[1], &g->player_two);
    EXPECT_EQ(stage->p1_slot, 0);
    EXPECT_EQ(stage->p2_slot, 1);
    EXPECT_EQ(stage->players, 2);
    EXPECT_STREQ(g->player_one.name, "wolverine");
    EXPECT_STREQ(g->player_two.name, "sabretooth");
    EXPECT_EQ(g->player_one.x, 5);
    EXPECT_EQ(g->player_two.y, 600);
}

TEST_F(WorldTest, OnePlayerGameBuildsBothPlayersThenDropsPlayerTwo)
{
    Game *g = start_game(CHOICE_ONE_PLAYER);
    // Player two is still built in a one-player game and then removed, so the removal's lines
    // follow both constructions.
    EXPECT_EQ(trace_take(), construction_trace("PLAYER 1", "wolverine.bmp") +
                                construction_trace("PLAYER 2", "sabretooth.bmp") + "removendo\n" +
                                "INIMIGOS VIVOS : 0\n");
    EXPECT_EQ(g->stage->count, 1);
    EXPECT_EQ(g->stage->p1_slot, 0);
    // A slot of -1 means no player holds it after the removal.
    EXPECT_EQ(g->stage->p2_slot, -1);
    EXPECT_EQ(g->stage->players, 1);
    // The removal also takes player two's update callback off the scheduler, which is why held
    // keys have no effect below.
    EXPECT_FALSE(sched_param_installed(boneco_update, &g->player_two));

    // Player two's keys move nobody, and it is never drawn.
    int x_before = g->player_two.x;
    hold(KEY_G);
    advance(1000);
    EXPECT_EQ(g->player_two.x, x_before);
    EXPECT_EQ(trace_take().find("sabretooth"), std::string::npos);
}

TEST_F(WorldTest, NoStageTickRunsWhileMainSetsTheGameUp)
{
    // A held scheduler lets time pass without running due callbacks, so the stage clock stays
    // exactly 0 however far time is advanced.
    sched_hold();
    make_stage(2);
    advance(1000);
    EXPECT_FLOAT_EQ(current_stage->clock, 0.0f);
    sched_release();
    // Once released, 100 ms is enough for stage_tick to run and move the clock.
    advance(100);
    EXPECT_GT(current_stage->clock, 0.0f);
}

TEST_F(WorldTest, NewStageShowsTheFirstBackgroundFromColumnZero)
{
    attack_ready = 0;   // left over from an earlier game: the stage starts every timeline anew
    scroll_ready = 0;
    dodge_direction = DODGE_LEFT;
    // make_stage sets these flags back to 1 and DODGE_NONE, which shows only because the test
    // first gave them other values.
    Estagio *stage = make_stage(2);
    EXPECT_EQ(stage->count, 0);
    EXPECT_EQ(stage->background->scroll_x, 0);
    EXPECT_EQ(stage->background->floor_top, STREET.floor_top);
    EXPECT_EQ(stage->background->page, 0);
    EXPECT_TRUE(render_busy);
    EXPECT_EQ(attack_ready, 1);
    EXPECT_EQ(scroll_ready, 1);
    EXPECT_EQ(dodge_direction, DODGE_NONE);
    EXPECT_TRUE(sched_installed(stage_tick));
    // ASSERT guards the dereference on the next line.
    ASSERT_NE(stage->background->image, nullptr);
    EXPECT_GE(stage->background->image->w, 4099);
}

}   // namespace
