// The end of a game: the victory and game-over sequences run once, even after
// Escape, while the change of stage is no end sequence; and the
// picture standing in for an end picture that cannot be had is black.
#include <unistd.h>

#include <string>

#include "platform/pictures.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "stage/backgrounds.h"
#include "support/fixtures.h"

namespace {

// Paints the screen a colour that no picture of the game holds.
void mark_screen(void)
{
    clear_to_color(screen, makecol(10, 200, 90));
}

// True when the screen still holds the mark everywhere on a sparse grid.
bool screen_marked(void)
{
    for (int y = 3; y < 768; y += 45)
        for (int x = 3; x < 1024; x += 51)
            if (getpixel(screen, x, y) != makecol(10, 200, 90))
                return false;
    return true;
}

// After the victory picture, Caps Lock still held: later ticks neither draw it
// again nor hold the timers another 0.9 s each.
TEST_F(TwoPlayerTest, TheVictorySequenceRunsOnce)
{
    current_stage->stage_number = 1;
    hold(KEY_CAPSLOCK);
    advance(100);
    ASSERT_EQ(current_stage->quit, 1);
    ASSERT_TRUE(shows_picture(screen, "youwin.bmp"));
    mark_screen();
    long before = sched_now();
    advance(1000);
    EXPECT_TRUE(screen_marked()) << "the victory picture was shown again";
    EXPECT_EQ(sched_now() - before, 1000);
}

// Escape ends the game, but the stage tick still runs until main sees it: Caps
// Lock then still starts the second stage, which is no end sequence.
TEST_F(TwoPlayerTest, CapsLockAfterEscapeStillStartsTheSecondStage)
{
    hold(KEY_ESC);
    advance(200);
    release(KEY_ESC);
    ASSERT_EQ(current_stage->quit, 1);
    hold(KEY_CAPSLOCK);
    advance(100);
    release(KEY_CAPSLOCK);
    EXPECT_EQ(current_stage->stage_number, 1);
    EXPECT_EQ(current_stage->background->image, picture(HARBOUR.file));
    EXPECT_EQ(current_stage->background->floor_top, HARBOUR.floor_top);
}

// A game lost in the half second after Escape still shows its game-over picture.
TEST_F(WorldTest, AGameLostJustAfterEscapeShowsTheGameOverPicture)
{
    Game *g = start_game(CHOICE_ONE_PLAYER);
    make_enemy(QUICK_ENEMY_SHEET);
    hold(KEY_ESC);
    advance(200);
    release(KEY_ESC);
    ASSERT_EQ(current_stage->quit, 1);
    mark_screen();
    remove_object(current_stage, &g->player_one);
    advance(600);
    EXPECT_TRUE(shows_picture(screen, "gameover.bmp"));
}

// After the game-over picture, the enemies' later pursuit ticks leave it alone.
TEST_F(WorldTest, TheGameOverSequenceRunsOnce)
{
    Game *g = start_game(CHOICE_ONE_PLAYER);
    make_enemy(QUICK_ENEMY_SHEET);
    make_enemy(HEAVY_ENEMY_SHEET);
    remove_object(current_stage, &g->player_one);
    for (int waited = 0; waited < 2000 && !current_stage->quit; waited += 10)
        advance(10);
    ASSERT_EQ(current_stage->quit, 1);
    ASSERT_TRUE(shows_picture(screen, "gameover.bmp"));
    mark_screen();
    long before = sched_now();
    advance(1000);
    EXPECT_TRUE(screen_marked()) << "the game-over picture was shown again";
    EXPECT_EQ(sched_now() - before, 1000);
}

// An end picture that cannot be had stands in black, as an empty screen would,
// not in the mask colour that a plain copy paints magenta.
TEST_F(WorldTest, AMissingEndPictureStandsInBlack)
{
    forget_pictures();   // nothing kept: the victory picture must be read now
    for (const char *needed : {STREET.file, QUICK_ENEMY_SHEET.file, HEAVY_ENEMY_SHEET.file})
        ASSERT_EQ(decode_picture(needed), "") << needed;
    start_game(CHOICE_TWO_PLAYERS);
    char empty[] = "/tmp/quebrapau-empty-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    char data[4096];
    ASSERT_NE(getcwd(data, sizeof data), nullptr);
    ASSERT_EQ(chdir(empty), 0);
    current_stage->stage_number = 1;
    hold(KEY_CAPSLOCK);
    advance(100);
    EXPECT_EQ(chdir(data), 0);
    rmdir(empty);
    ASSERT_EQ(current_stage->quit, 1);
    EXPECT_EQ(getpixel(screen, 512, 384), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(screen, 3, 3), makecol(0, 0, 0));
    sched_reset();
    forget_pictures();   // later tests find the real victory picture again
}

}   // namespace
