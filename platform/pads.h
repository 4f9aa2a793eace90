// Gamepads: the library's joystick state, read through a seam that tests replace.
// No pad, or a pad that goes away, reads as a pad at rest: nothing is said.
#ifndef PLATFORM_PADS_H
#define PLATFORM_PADS_H

// The first pad drives player one, the second player two.
const int MAX_PADS = 2;
// Buttons read from each pad, numbered as the Linux joystick driver numbers them.
const int PAD_BUTTONS = 12;
// A joystick device counts as a pad only with at least this many buttons: the
// layout reads buttons 0 to 7 (Start). A laptop's accelerometer, which the system
// also lists as a joystick, has none, and is left alone.
const int PAD_LAYOUT_BUTTONS = 8;
// The layout's buttons, as the driver numbers a common pad's: by default the bottom
// face button attacks, the right face button jumps, the left face button or a
// shoulder runs (input/controls.cpp), and Start pauses and releases as Pause does.
const int PAD_ATTACK = 0;   // bottom face button
const int PAD_JUMP = 1;     // right face button
const int PAD_RUN_LEFT_FACE = 2;
const int PAD_RUN_LEFT_SHOULDER = 4;
const int PAD_RUN_RIGHT_SHOULDER = 5;
const int PAD_START = 7;
static_assert(PAD_START < PAD_LAYOUT_BUTTONS, "a device counted as a pad has every button of the layout");
// The far end of a stick's axis; the middle is 0, left and up are negative.
const int PAD_AXIS_MAX = 128;

// What one pad holds now.
struct PadState {
    bool present;
    int stick_x, stick_y;   // the left stick, or a plain pad's only cross
    int dpad_x, dpad_y;     // the d-pad of a pad that also has sticks
    bool buttons[PAD_BUTTONS];
};

// Installs the library's joystick driver and picks the devices that are pads, in
// the driver's order. Called once by init_video; without a pad it fails quietly
// and every pad reads as absent.
void start_pads(void);

// Pad n as it is now (0 or 1); called by the players' control and by the menu.
PadState read_pad(int n);

// Tests: read pads through reader instead of the library; nullptr puts the library back.
void set_pad_reader(PadState (*reader)(int n));

#endif
