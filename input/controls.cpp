// The controls map, its layouts and the map in force; see controls.h.
#include "input/controls.h"

#include <allegro.h>

#include "input/key_names.h"
#include "platform/pads.h"

const char *const PAD_ACTION_NAMES[PAD_ACTIONS] = {"pad_attack", "pad_jump", "pad_run"};

// The pad's buttons as the game has always read them.
static const unsigned DEFAULT_PAD[PAD_ACTIONS] = {
    1u << PAD_ATTACK, 1u << PAD_JUMP,
    1u << PAD_RUN_LEFT_FACE | 1u << PAD_RUN_LEFT_SHOULDER | 1u << PAD_RUN_RIGHT_SHOULDER};

static const Controls DEFAULT_CONTROLS = {
    {{KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_1_PAD, KEY_2_PAD, KEY_0_PAD},
     {KEY_R, KEY_F, KEY_G, KEY_D, KEY_Q, KEY_W, KEY_E}},
    {{DEFAULT_PAD[0], DEFAULT_PAD[1], DEFAULT_PAD[2]}, {DEFAULT_PAD[0], DEFAULT_PAD[1], DEFAULT_PAD[2]}}};

// Player one keeps the arrows and takes the three modifier keys around them: run on
// Alt Gr, jump on right Shift, attack on right Ctrl. Player two keeps the left hand's keys.
static const Controls LAPTOP_CONTROLS = {
    {{KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_ALTGR, KEY_RSHIFT, KEY_RCONTROL},
     {KEY_R, KEY_F, KEY_G, KEY_D, KEY_Q, KEY_W, KEY_E}},
    {{DEFAULT_PAD[0], DEFAULT_PAD[1], DEFAULT_PAD[2]}, {DEFAULT_PAD[0], DEFAULT_PAD[1], DEFAULT_PAD[2]}}};

static Controls in_force = DEFAULT_CONTROLS;

const Controls &default_controls(void) { return DEFAULT_CONTROLS; }

const Controls &laptop_controls(void) { return LAPTOP_CONTROLS; }

const Controls &controls_in_force(void) { return in_force; }

void set_controls_in_force(const Controls &controls) { in_force = controls; }

bool same_controls(const Controls &a, const Controls &b)
{
    for (int p = 0; p < PLAYERS; p++) {
        for (int i = 0; i < ACTIONS; i++)
            if (a.keys[p][i] != b.keys[p][i])
                return false;
        for (int i = 0; i < PAD_ACTIONS; i++)
            if (a.pad_buttons[p][i] != b.pad_buttons[p][i])
                return false;
    }
    return true;
}

const char *reserved_key(int k)
{
    switch (k) {
    case KEY_PAUSE:
        return "PAUSE";
    case KEY_ESC:
        return "ESC";
    case KEY_CAPSLOCK:
        return "CAPSLOCK";
    case KEY_M:
        return "M";
    default:
        return nullptr;
    }
}

bool bindable_pad_button(int b)
{
    return b >= 0 && b < PAD_BUTTONS && b != PAD_START;
}

std::string pad_buttons_text(unsigned mask)
{
    std::string text;
    for (int b = 0; b < PAD_BUTTONS; b++)
        if (mask & 1u << b)
            text += (text.empty() ? "" : " ") + std::to_string(b);
    return text;
}

std::string controls_text(const Controls &controls)
{
    std::string text;
    for (int p = 0; p < PLAYERS; p++) {
        text += "[player" + std::to_string(p + 1) + "]\n";
        for (int a = 0; a < ACTIONS; a++)
            text += std::string(ACTION_NAMES[a]) + " = " + key_name(controls.keys[p][a]) + "\n";
        for (int b = 0; b < PAD_ACTIONS; b++)
            text += std::string(PAD_ACTION_NAMES[b]) + " = " + pad_buttons_text(controls.pad_buttons[p][b]) + "\n";
    }
    return text;
}
