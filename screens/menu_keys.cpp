// The menu's extra keys; see menu_keys.h.
#include "screens/menu_keys.h"

#include <allegro.h>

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
    bool was_down;
};

static MenuKey menu_keys[] = {
    {KEY_O, 0, StartScreen::OPTIONS, run_options_screen, false, false},
    {KEY_R, 0, StartScreen::REPLAYS, run_replay_shelf, true, false},
    {KEY_N, 0, StartScreen::NETWORK, run_network_screen, true, false},
    {SETUP_KEY, CONTROLS_PICTURE, StartScreen::NONE, run_setup_keys, false, false},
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

// Runs m's screen; its key, still down as the screen leaves, opens nothing more.
static void open_screen(MenuKey &m)
{
    m.open();
    m.was_down = key[m.key] != 0;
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
    for (MenuKey &m : menu_keys) {
        bool down = key[m.key] != 0, pressed = down && !m.was_down;
        m.was_down = down;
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
    for (MenuKey &m : menu_keys)
        m.was_down = false;
}
