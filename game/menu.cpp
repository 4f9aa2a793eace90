// The menu: six full-screen pictures, Up and Down to choose, Enter to pick.
#include "game/menu.h"

#include <allegro.h>

#include <cstdio>

#include "game/game.h"
#include "game/mute_key.h"
#include "game/video.h"
#include "platform/audio.h"
#include "platform/pictures.h"
#include "platform/timers.h"

const int MENU_PICTURES = 6;

// One pass's choice of picture to draw, or 0 to leave the buffer as it is.
static int picture_for_pass(int *selection)
{
    if (key[KEY_UP]) {
        *selection -= 1;
        if (*selection <= 1)
            *selection = 5;
        return *selection;
    }
    if (key[KEY_DOWN]) {
        *selection += 1;
        if (*selection > 5)
            *selection = 2;
        return *selection;
    }
    if (*selection == 1)
        return 1;
    if (*selection == 4 && key[KEY_ENTER])
        return 6;   // the controls picture, until Up or Down
    return 0;
}

// A new picture is a move, except the controls picture, which Enter chose.
static void sound_for_picture(int shown, int picture)
{
    if (picture != shown)
        play_effect(picture == 6 ? Effect::MENU_CHOICE : Effect::MENU_MOVE);
}

int run_menu(void)
{
    BITMAP *buffer = create_bitmap(1024, 768);
    clear_bitmap(buffer);
    BITMAP *pictures[MENU_PICTURES + 1] = {nullptr};
    for (int n = 1; n <= MENU_PICTURES; n++) {
        char name[16];
        sprintf(name, "menu%d.bmp", n);
        pictures[n] = load_picture(name);
    }

    play_music(Music::MENU);
    int selection = 1, shown = 1;
    for (;;) {
        int picture = picture_for_pass(&selection);
        if (picture) {
            sound_for_picture(shown, picture);
            shown = picture;
            draw_sprite(buffer, pictures[picture], 0, 0);
        }
        poll_mute_key();
        sched_rest(80);
        blit(buffer, screen, 0, 0, 0, 0, 1024, 768);
        if (key[KEY_ENTER] && selection != 4) {
            play_effect(Effect::MENU_CHOICE);
            break;
        }
        if (close_requested) {
            selection = CHOICE_LEAVE;
            break;
        }
    }

    for (int n = 1; n <= MENU_PICTURES; n++)
        destroy_bitmap(pictures[n]);
    destroy_bitmap(buffer);
    return selection;
}
