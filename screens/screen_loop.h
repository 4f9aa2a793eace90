// The one loop of every screen the game adds to its menu (options, replays, keys): it
// reads the keys as presses and the characters typed, hands them to the screen,
// draws the screen into a back buffer and shows it through present(). A screen is
// a function over a small state record of its own; the loop knows none of them.
#ifndef SCREENS_SCREEN_LOOP_H
#define SCREENS_SCREEN_LOOP_H

#include <allegro.h>

#include <functional>

// How often the loop reads the keys: often enough for a quick tap.
const int SCREEN_PASS_MS = 20;

// Whether the screen goes on after a press.
enum class ScreenVerdict { STAY,
                           LEAVE };

// A screen as the loop drives it.
struct Screen {
    std::function<ScreenVerdict(int key)> press;   // a key pressed (or repeating)
    std::function<void(int c)> type;              // a character typed; may be empty
    std::function<void(BITMAP *buffer)> draw;     // the whole picture
    std::function<bool()> changed;                // drawn again each pass it says so; may be empty
    // Reads the keys down now itself, in place of press: for a screen that binds keys
    // (the set-up), where a held key must never repeat. May be empty.
    std::function<ScreenVerdict(const volatile char *down)> pass;
    std::function<bool()> done;                   // leaves by itself once it says so; may be empty
};

// Runs a screen until it leaves (by a press, or done), the window's close button is pressed or the process
// is asked to end; returns once Enter and Escape are released, so the key that left
// does nothing more where the player comes back to. Called by the menu's extra keys.
void run_screen(const Screen &screen);

#endif
