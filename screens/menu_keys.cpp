// The menu's extra keys; see menu_keys.h.
#include "screens/menu_keys.h"

#include <allegro.h>

#include "input/key_taps.h"
#include "screens/network_screen.h"
#include "screens/options_screen.h"
#include "screens/replay_shelf.h"
#include "screens/setup_keys.h"

// The controls picture, the one T works on.
static const int CONTROLS_PICTURE = 6;

// A key of the menu, the screen it opens, and whether it opens only in a game of
// one machine (watching a replay or joining another game would leave the other one).
struct MenuKey {
    int key;
    int picture;          // the one picture it works on; 0: any
    StartScreen named;    // the name --screen gives it
    void (*open)(void);
    bool one_machine_only;
    KeyTapSeen seen;   // its presses the menu has seen
};

static MenuKey menu_keys[] = {
    {KEY_O, 0, StartScreen::OPTIONS, run_options_screen, false, {}},
    {KEY_R, 0, StartScreen::REPLAYS, run_replay_shelf, true, {}},
    {KEY_N, 0, StartScreen::NETWORK, run_network_screen, true, {}},
    {SETUP_KEY, CONTROLS_PICTURE, StartScreen::NONE, run_setup_keys, false, {}},
};

// Whether R and N open their screens.
static bool shelf_allowed = true;

void allow_replay_shelf(bool allowed)
{
    shelf_allowed = allowed;
}

// True when m's screen may open now.
static bool may_open(const MenuKey &m, int picture)
{
    return m.open && (m.picture == 0 || m.picture == picture) && (!m.one_machine_only || shelf_allowed);
}

// The screen the next pass opens, named by the command line.
static StartScreen first_screen = StartScreen::NONE;

void open_on_first_pass(StartScreen screen)
{
    first_screen = screen;
}

// Whether the menu keys' presses are counted from now on: not before the menu's first pass.
static bool counting = false;

// Counts the menu keys' presses from now on: one made on a screen (an O typed into an
// address) or before the menu opens nothing; a key held as the menu begins does, as ever.
static void count_from_now(bool held_counts)
{
    for (MenuKey &m : menu_keys) {
        key_taps_start(&m.seen, m.key);
        m.seen.down = m.seen.down && !held_counts;
    }
    counting = true;
}

// Runs m's screen; a key pressed on it, or still down as it leaves, opens nothing more.
static void open_screen(MenuKey &m)
{
    m.open();
    count_from_now(false);
}

// Opens the screen named at start, once; true when one ran.
static bool open_first_screen(void)
{
    StartScreen named = first_screen;
    first_screen = StartScreen::NONE;
    for (MenuKey &m : menu_keys)
        if (named != StartScreen::NONE && m.named == named && may_open(m, 0)) {
            open_screen(m);
            return true;
        }
    return false;
}

bool open_screen_of_menu_key(int picture)
{
    if (open_first_screen())
        return true;
    if (!counting)
        count_from_now(true);
    for (MenuKey &m : menu_keys) {
        bool pressed = key_taps_since(&m.seen, m.key) > 0;   // a tap between two passes counts
        if (pressed && may_open(m, picture)) {
            open_screen(m);
            return true;
        }
    }
    return false;
}

void reset_menu_keys(void)
{
    shelf_allowed = true;
    first_screen = StartScreen::NONE;
    counting = false;
}
