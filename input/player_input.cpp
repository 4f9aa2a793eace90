// A player's actions, one frame a step; see player_input.h.
#include "input/player_input.h"

#include "input/keyboard.h"
#include "input/pad_actions.h"

namespace {

InputSource *source = nullptr;   // set for a game; written on the main thread before its first step
long origin = 0;
InputFrame step = {};   // the frame of the step under way

// The frame the game reads now.
InputFrame current(void)
{
    return source ? step : live_input_frame();
}

// An action is held when either source holds it.
HeldActions either(const HeldActions &a, const HeldActions &b)
{
    return {a.up || b.up, a.down || b.down, a.right || b.right, a.left || b.left,
            a.run || b.run, a.jump || b.jump, a.attack || b.attack};
}

}   // namespace

HeldActions device_held_actions(int player)
{
    return either(keyboard_held_actions(player), pad_held_actions(player));
}

InputFrame live_input_frame(void)
{
    InputFrame frame;
    for (int p = 0; p < FRAME_PLAYERS; p++)
        frame.players[p] = device_held_actions(p);
    frame.pause = pause_key_down();
    frame.caps_lock = caps_lock_down();
    frame.escape = escape_down();
    for (int n = 0; n < FRAME_PADS; n++)
        frame.pad_start[n] = pad_start_held(n);
    return frame;
}

InputFrame LiveInput::frame(long) { return live_input_frame(); }

HeldActions player_held_actions(int player) { return current().players[player]; }

bool pause_held(void) { return current().pause; }

bool caps_lock_held(void) { return current().caps_lock; }

bool escape_held(void) { return current().escape; }

bool start_held(int pad) { return current().pad_start[pad]; }

void use_input_source(InputSource *new_source, long new_origin)
{
    source = new_source;
    origin = new_origin;
    step = empty_frame();
}

bool player_input_ready(long t)
{
    return !source || source->ready(t - origin);
}

const InputFrame &player_input_step(long t)
{
    if (source)
        step = source->frame(t - origin);
    return step;
}
