// The menu: six full-screen pictures, Up and Down to choose, Enter to pick (or a pad's
// directions and its bottom face button or Start); T on the controls picture opens the
// set-up of the keys; O and R open the screens main hands it (menu_added_keys).
#include "game/menu.h"

#include <allegro.h>

#include "game/controls_picture.h"
#include "game/game.h"
#include "game/lettering.h"
#include "game/mute_key.h"
#include "game/picture_check.h"
#include "game/picture_files.h"
#include "game/video.h"
#include "input/pad_actions.h"
#include "platform/audio.h"
#include "platform/frame_size.h"
#include "platform/pads.h"
#include "platform/pictures.h"
#include "platform/present.h"
#include "platform/timers.h"

// What the menu reads: Up, Down and Enter.
struct MenuHeld {
    bool up, down, enter;
};

// Up, Down and Enter as the keys or any pad hold them: a pad's directions move,
// its bottom face button or Start chooses.
static MenuHeld menu_held(void)
{
    MenuHeld held = {key[KEY_UP] != 0, key[KEY_DOWN] != 0, key[KEY_ENTER] != 0};
    for (int n = 0; n < MAX_PADS; n++) {
        HeldActions pad = pad_held_actions(n);
        held.up = held.up || pad.up;
        held.down = held.down || pad.down;
        held.enter = held.enter || pad.attack || pad_start_held(n);
    }
    return held;
}

// Menu picture n, from the picture store (decoded on first use if the start-up
// has not decoded it yet).
static BITMAP *menu_picture(int n)
{
    return picture(PICTURE_FILES[n - 1].file);   // menu<n>.bmp
}

// Draws menu picture n into the buffer; the controls picture with the keys in force.
static void draw_menu_picture(BITMAP *buffer, int n)
{
    if (n == 6)
        draw_controls_picture(buffer, menu_picture(n));
    else
        draw_sprite(buffer, menu_picture(n), 0, 0);
}

// One pass's choice of picture to draw, or 0 to leave the buffer as it is.
static int picture_for_pass(int *selection)
{
    MenuHeld held = menu_held();
    if (held.up) {
        *selection -= 1;
        if (*selection <= 1)
            *selection = 5;
        return *selection;
    }
    if (held.down) {
        *selection += 1;
        if (*selection > 5)
            *selection = 2;
        return *selection;
    }
    if (*selection == 1)
        return 1;
    if (*selection == 4 && held.enter)
        return 6;   // the controls picture, until Up or Down
    return 0;
}

// A new picture is a move, except the controls picture, which Enter chose.
static void sound_for_picture(int shown, int picture)
{
    if (picture != shown)
        play_effect(picture == 6 ? Effect::MENU_CHOICE : Effect::MENU_MOVE);
}

// The start of a pass: reads the keys and draws the picture they choose, if any,
// with its sound.
static void choose_and_draw(BITMAP *buffer, int *selection, int *shown)
{
    int picture = picture_for_pass(selection);
    if (!picture)
        return;
    sound_for_picture(*shown, picture);
    *shown = picture;
    draw_menu_picture(buffer, picture);
}

// The words the next menu shows over its pictures for a moment; "" for none.
static std::string note_words;

void note_on_menu(const std::string &words)
{
    note_words = words;
}

// The note's band across the top of the picture in the buffer.
static void draw_note(BITMAP *buffer, const std::string &words)
{
    const int scale = 3, band_h = 56;
    rectfill(buffer, 0, 0, FRAME_W - 1, band_h - 1, makecol(0, 0, 0));
    draw_plain_big_text(buffer, words, (FRAME_W - big_text_width(words, scale)) / 2,
                        (band_h - big_text_height(scale)) / 2, scale, makecol(255, 226, 110));
}

// Keeps the note over the picture until its time is up, then draws the picture
// alone again; the note is then spent.
static void keep_note(BITMAP *buffer, long note_end, int shown)
{
    if (note_words.empty())
        return;
    if (sched_now() < note_end) {
        draw_note(buffer, note_words);
        return;
    }
    note_words.clear();
    draw_menu_picture(buffer, shown);
}

// The pass's work: a picture decoded (see menu.h).
bool (*menu_pass_work)(void) = decode_next_picture;
bool (*menu_added_keys)(int picture) = nullptr;

int run_menu(const std::function<bool()> &other_left)
{
    BITMAP *buffer = create_bitmap(FRAME_W, FRAME_H);
    clear_bitmap(buffer);
    play_music(Music::MENU);
    int selection = 1, shown = 1;
    const long note_end = sched_now() + MENU_NOTE_MS;
    for (bool first = true;; first = false) {
        long pass_start = sched_now();
        choose_and_draw(buffer, &selection, &shown);
        keep_note(buffer, note_end, shown);
        if (first)
            present(buffer);   // the first picture at once, rather than after the pass's rest
        if (menu_added_keys && menu_added_keys(shown))   // O, R, T: the screens of our own
            draw_menu_picture(buffer, shown);
        poll_mute_key();
        menu_pass_work();
        // The rest is what is left of the pass, so that the keys are read every MENU_PASS_MS.
        long elapsed = sched_now() - pass_start;
        sched_rest(elapsed < MENU_PASS_MS ? (int)(MENU_PASS_MS - elapsed) : 0);
        present(buffer);
        if (menu_held().enter && selection != 4) {
            play_effect(Effect::MENU_CHOICE);
            break;
        }
        if (close_requested || (other_left && other_left())) {
            selection = CHOICE_LEAVE;
            break;
        }
    }

    destroy_bitmap(buffer);   // the pictures are the store's, kept for the run
    return selection;
}
