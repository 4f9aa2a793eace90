// The controls picture with the keys in force; see controls_picture.h.
#include "game/controls_picture.h"

#include "game/action_words.h"
#include "game/lettering.h"
#include "input/controls.h"
#include "input/key_names.h"

// Where the painted picture lists each player's keys: the panel's left edge.
static const int PANEL_X[PLAYERS] = {40, 532};

// Paints the panel's list over with player's keys in force.
static void draw_player_keys(BITMAP *buffer, int player)
{
    int x0 = PANEL_X[player];
    rectfill(buffer, x0 + 12, 136, x0 + 440, 376, makecol(24, 10, 32));
    for (int a = 0; a < ACTIONS; a++) {
        int y = 144 + a * 32;
        draw_big_text(buffer, key_word(controls_in_force().keys[player][a]), x0 + 28, y, 2, makecol(255, 226, 110));
        draw_big_text(buffer, ACTION_WORDS[a].does, x0 + 240, y, 2, makecol(255, 255, 255));
    }
}

// True when player's keys are the defaults.
static bool default_keys(int player)
{
    for (int a = 0; a < ACTIONS; a++)
        if (controls_in_force().keys[player][a] != default_controls().keys[player][a])
            return false;
    return true;
}

void draw_controls_picture(BITMAP *buffer, BITMAP *painted)
{
    draw_sprite(buffer, painted, 0, 0);
    for (int p = 0; p < PLAYERS; p++)
        if (!default_keys(p))
            draw_player_keys(buffer, p);
}
