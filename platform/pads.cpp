// Reading the pads from the library's joystick state; see pads.h.
#include "platform/pads.h"

#include <allegro.h>

static int pad_devices[MAX_PADS];   // pad n is the library's joystick pad_devices[n]
static int pads_found = 0;

void start_pads(void)
{
    pads_found = 0;
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0)
        return;
    for (int i = 0; i < num_joysticks && pads_found < MAX_PADS; i++)
        if (joy[i].num_buttons >= PAD_LAYOUT_BUTTONS)
            pad_devices[pads_found++] = i;
}

// The pad's d-pad: on a pad with sticks the driver lists the hat's two axes last,
// and the library pairs axes into sticks in order. Nullptr when there is no such stick.
static const JOYSTICK_STICK_INFO *dpad_of(const JOYSTICK_INFO &pad)
{
    int last = pad.num_sticks - 1;
    if (last < 1 || pad.stick[last].num_axis != 2)
        return nullptr;
    return &pad.stick[last];
}

// Pad n from the library's joy[] array, polled first.
static PadState library_pad(int n)
{
    PadState state = {};
    if (n < 0 || n >= pads_found)
        return state;
    poll_joystick();
    const JOYSTICK_INFO &pad = joy[pad_devices[n]];
    state.present = true;
    if (pad.num_sticks > 0 && pad.stick[0].num_axis >= 2) {
        state.stick_x = pad.stick[0].axis[0].pos;
        state.stick_y = pad.stick[0].axis[1].pos;
    }
    if (const JOYSTICK_STICK_INFO *dpad = dpad_of(pad)) {
        state.dpad_x = dpad->axis[0].pos;
        state.dpad_y = dpad->axis[1].pos;
    }
    for (int b = 0; b < pad.num_buttons && b < PAD_BUTTONS; b++)
        state.buttons[b] = pad.button[b].b != 0;
    return state;
}

static PadState (*pad_reader)(int n) = library_pad;

PadState read_pad(int n)
{
    return pad_reader(n);
}

void set_pad_reader(PadState (*reader)(int n))
{
    pad_reader = reader ? reader : library_pad;
}
