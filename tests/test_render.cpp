// Composing a frame: the trace lines, the edge test, the head-up display and the depth sort.
#include "platform/trace.h"
#include "render/render.h"
#include "stage/callback_state.h"
#include "stage/stage_tick.h"
#include "support/fixtures.h"

namespace {

using RenderTest = TwoPlayerTest;

// Scans the screen's rectangle with both corners included and stops at the first pure blue pixel;
// the calls below check the top 19 rows, x 0 to 90 for player one's corner and 500 to 590 for
// player two's.
bool has_hud_blue(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (getpixel(screen, x, y) == makecol(0, 0, 255))
                return true;
    return false;
}

TEST_F(RenderTest, DrawsEachCharacterWithThreeTraceLinesInDepthOrder)
{
    // Each listed character gets a "Vou jogar" line, its position and a "Joguei" line, in list
    // order, so player one at index 0 comes first.
    render_frame();
    EXPECT_EQ(trace_take(),
              "Vou jogar 1wolverine no buffer  de posicao 0 no array\n"
              "Na posicao ( 5,400)\n"
              "Joguei 1wolverine no buffer  de posicao 0 no array\n"
              "Vou jogar 2sabretooth no buffer  de posicao 1 no array\n"
              "Na posicao ( 5,600)\n"
              "Joguei 2sabretooth no buffer  de posicao 1 no array\n");
    EXPECT_FALSE(render_busy);
    EXPECT_TRUE(has_hud_blue(0, 0, 90, 18));
    EXPECT_TRUE(has_hud_blue(500, 0, 590, 18));
}

TEST_F(RenderTest, OnePlayerGameWritesNothingAtPlayerTwosCorner)
{
    g = start_game(CHOICE_ONE_PLAYER);
    // Discards the trace left by starting the new game, so only this frame's lines are searched.
    trace_take();
    render_frame();
    EXPECT_EQ(trace_take().find("sabretooth"), std::string::npos);
    EXPECT_TRUE(has_hud_blue(0, 0, 90, 18));
    EXPECT_FALSE(has_hud_blue(500, 0, 590, 18));
}

struct EdgeCase {
    int x, y;
    bool drawn;
};

TEST_F(RenderTest, OnlyCharactersWhollyInsideTheRightAndBottomEdgesAreDrawn)
{
    // Player one's sprite is 115 by 122: x 909 puts its right edge at 1024 and is drawn, 910 is
    // not; y 646 puts its bottom at 768 and is drawn, 647 is not. Negative coordinates are drawn.
    const EdgeCase cases[] = {
        {1024 - 115, 400, true},
        {1024 - 114, 400, false},
        {5, 768 - 122, true},
        {5, 768 - 121, false},
        {-40, -30, true},
        {1124, 600, false},
    };
    remove_object(current_stage, &two());
    for (const EdgeCase &c : cases) {
        one().x = c.x;
        one().y = c.y;
        // Clears earlier lines so each case sees only its own frame.
        trace_take();
        render_frame();
        std::string t = trace_take();
        EXPECT_EQ(t.find("Vou jogar 1wolverine") != std::string::npos, c.drawn) << c.x << "," << c.y;
        EXPECT_TRUE(has_hud_blue(0, 0, 90, 18)) << "the name is written even when the sprite is not";
    }
}

TEST_F(RenderTest, EmptyListGivesOnlyTheBackground)
{
    remove_object(current_stage, &one());
    remove_object(current_stage, &two());
    trace_take();
    render_frame();
    EXPECT_EQ(trace_take(), "");
    // The background window at column 0 is on screen: a pixel of the sky and of the street.
    BITMAP *bg = current_stage->background->image;
    EXPECT_EQ(getpixel(screen, 300, 100), getpixel(bg, 300, 100));
    EXPECT_EQ(getpixel(screen, 700, 700), getpixel(bg, 700, 700));
}

TEST_F(RenderTest, EscapeSetsQuitAndTheTicksFrameIsStillComposed)
{
    // The tick with escape held still traces the last character's "Joguei" line, so quitting does
    // not cut the frame short.
    hold(KEY_ESC);
    stage_tick();
    EXPECT_EQ(current_stage->quit, 1);
    EXPECT_NE(trace_take().find("Joguei 2sabretooth"), std::string::npos);
}

TEST_F(RenderTest, SortExchangesPlayersAndKeepsTheirSlotsInStep)
{
    // The key is y plus frame height: 122 for player one gives 759, 159 for player two gives 522.
    // The smaller key moves to index 0, and the stage's player slots and each character's own slot
    // follow it.
    one().y = 759 - 122;   // key 759
    two().y = 522 - 159;   // key 522
    sort_by_depth(current_stage, 0, 1);
    EXPECT_EQ(current_stage->objects[0], &two());
    EXPECT_EQ(current_stage->p1_slot, 1);
    EXPECT_EQ(current_stage->p2_slot, 0);
    EXPECT_EQ(one().slot, 1);
    EXPECT_EQ(two().slot, 0);
}

TEST_F(RenderTest, ThreeEqualKeysRotateFromFrameToFrame)
{
    // The enemy is listed after the players, so the list starts a, b, c; with every key at 600,
    // each sort moves the head to the end.
    Boneco *c = make_enemy(QUICK_ENEMY_SHEET);
    Boneco *a = &one(), *b = &two();
    a->y = 600 - a->frame_height;
    b->y = 600 - b->frame_height;
    c->y = 600 - c->frame_height;
    sort_by_depth(current_stage, 0, 2);
    Boneco **list = current_stage->objects;
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], c);
    EXPECT_EQ(list[2], a);
    sort_by_depth(current_stage, 0, 2);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(list[i]->slot, i);
}

TEST_F(RenderTest, ACharacterInTheAirIsNeverMovedBySort)
{
    Boneco *c = make_enemy(QUICK_ENEMY_SHEET);
    one().y = 400 - one().frame_height;   // A, key 400
    two().y = 700 - two().frame_height;   // B, key 700, in the air
    two().jumping = 1;
    c->y = 500 - c->frame_height;   // C, key 500
    // Sorted by key alone this would be A, C, B; with B jumping, all three keep their places.
    sort_by_depth(current_stage, 0, 2);
    EXPECT_EQ(current_stage->objects[0], &one());
    EXPECT_EQ(current_stage->objects[1], &two());
    EXPECT_EQ(current_stage->objects[2], c);
}

TEST_F(RenderTest, SortOrdersAnyListByDepthWhenNobodyJumps)
{
    // Six characters in all; each round gives every one a y of 300 to 699, then checks that keys
    // never decrease, that slots match indices and that the player slots still find the players.
    for (int n = 0; n < 4; n++)
        make_enemy(n % 2 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET);
    for (int round = 0; round < 20; round++) {
        for (int i = 0; i < current_stage->count; i++)
            current_stage->objects[i]->y = 300 + rand() % 400;
        sort_by_depth(current_stage, 0, current_stage->count - 1);
        for (int i = 0; i < current_stage->count; i++) {
            EXPECT_EQ(current_stage->objects[i]->slot, i);
            if (i > 0) {
                EXPECT_LE(depth_key(current_stage, i - 1), depth_key(current_stage, i));
            }
        }
        EXPECT_EQ(current_stage->objects[current_stage->p1_slot], &one());
        EXPECT_EQ(current_stage->objects[current_stage->p2_slot], &two());
    }
}

}   // namespace
