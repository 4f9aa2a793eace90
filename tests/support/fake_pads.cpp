/*
 * Keeps the fake pads in one array: use_fake_pads zeroes every pad and installs read_fake_pad as
 * the pad reader, which returns a copy of pad n, and set_fake_pad changes one control of one pad
 * between reads.
 */
#include "support/fake_pads.h"

PadState fake_pads[MAX_PADS];

static PadState read_fake_pad(int n)
{
    return fake_pads[n];
}

void use_fake_pads(void)
{
    for (PadState &pad : fake_pads)
        pad = PadState{};
    set_pad_reader(read_fake_pad);
}

// Sets one axis to the far end towards sign, or back to the middle.
static void push(int *axis, int sign, bool down)
{
    // Letting go recentres the axis only while it still points towards sign: with the d-pad held
    // right at +PAD_AXIS_MAX, letting go of DPAD_LEFT gives -PAD_AXIS_MAX, which is below 0, so
    // right stays held.
    if (down)
        *axis = sign * PAD_AXIS_MAX;
    else if (*axis * sign > 0)
        *axis = 0;
}

void set_fake_pad(int n, int control, bool down)
{
    PadState &pad = fake_pads[n];
    switch (control) {
    case DPAD_UP:
        return push(&pad.dpad_y, -1, down);
    case DPAD_DOWN:
        return push(&pad.dpad_y, 1, down);
    case DPAD_RIGHT:
        return push(&pad.dpad_x, 1, down);
    case DPAD_LEFT:
        return push(&pad.dpad_x, -1, down);
    case STICK_UP:
        return push(&pad.stick_y, -1, down);
    case STICK_DOWN:
        return push(&pad.stick_y, 1, down);
    case STICK_RIGHT:
        return push(&pad.stick_x, 1, down);
    case STICK_LEFT:
        return push(&pad.stick_x, -1, down);
    // Any other control is taken as a button number.
    default:
        pad.buttons[control] = down;
    }
}
