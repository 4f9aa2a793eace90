// Key presses counted as the library reports them; see key_taps.h.
#include "input/key_taps.h"

#include <allegro.h>

#include <atomic>

static_assert(KEY_TAP_KEYS == KEY_MAX, "the keys counted are the library's");

// For each key: whether the library said it is down, and how many times it went down.
// Written by the library's input thread, read by the main thread.
static std::atomic<bool> tap_down[KEY_MAX];
static std::atomic<unsigned> tap_count[KEY_MAX];

// Whether the library reports presses here; else key[] alone tells them.
static std::atomic<bool> counting{false};

// The most presses one look hands over: a look that comes late does not flood a screen.
static const unsigned MOST_TAPS_A_LOOK = 16;

// The library's low-level callback: a scancode going down, or up with 0x80 added. The
// keyboard's own repeat of a held key reports it down again: that is no new press.
static void on_key_event(int scancode)
{
    int k = scancode & 0x7f;
    if (k <= 0 || k >= KEY_MAX)
        return;
    if (scancode & 0x80)
        tap_down[k] = false;
    else if (!tap_down[k].exchange(true))
        tap_count[k]++;
}

void count_key_taps(void)
{
    keyboard_lowlevel_callback = on_key_event;
    counting = true;
}

void key_taps_start(KeyTapSeen *seen, int k)
{
    seen->down = key[k] != 0;
    seen->count = tap_count[k];
}

int key_taps_since(KeyTapSeen *seen, int k)
{
    unsigned count = tap_count[k];
    unsigned counted = count - seen->count;
    bool down = key[k] != 0, newly_down = down && !seen->down;
    seen->count = count;
    seen->down = down;
    if (counted > MOST_TAPS_A_LOOK)
        counted = MOST_TAPS_A_LOOK;
    if (counting)
        return (int)counted;   // key[] may change a moment before the count: not a second press
    return newly_down ? 1 : 0;
}

void any_key_taps_start(AnyKeyTaps *taps)
{
    for (int k = 1; k < KEY_MAX; k++)
        key_taps_start(&taps->seen[k], k);
}

bool any_key_tapped(AnyKeyTaps *taps)
{
    bool tapped = false;
    for (int k = 1; k < KEY_MAX; k++)
        tapped = key_taps_since(&taps->seen[k], k) > 0 || tapped;
    return tapped;
}
