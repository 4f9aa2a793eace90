// The menu's extra keys; see menu_keys.h.
#include "screens/menu_keys.h"

#include <allegro.h>

#include "screens/network_screen.h"
#include "screens/options_screen.h"
#include "screens/replay_shelf.h"

// A key of the menu, the screen it opens, and whether it opens only in a game of
// one machine (watching a replay or joining another game would leave the other one).
struct MenuKey {
    int key;
    void (*open)(void);
    bool one_machine_only;
    bool was_down;
};

static MenuKey menu_keys[] = {
    {KEY_O, run_options_screen, false, false},
    {KEY_R, run_replay_shelf, true, false},
    {KEY_N, run_network_screen, true, false},
};

// Whether R and N open their screens.
static bool shelf_allowed = true;

void allow_replay_shelf(bool allowed)
{
    shelf_allowed = allowed;
}

bool open_screen_of_menu_key(void)
{
    for (MenuKey &m : menu_keys) {
        bool down = key[m.key] != 0, pressed = down && !m.was_down;
        m.was_down = down;
        if (pressed && m.open && (!m.one_machine_only || shelf_allowed)) {
            m.open();
            m.was_down = key[m.key] != 0;
            return true;
        }
    }
    return false;
}

void reset_menu_keys(void)
{
    shelf_allowed = true;
    for (MenuKey &m : menu_keys)
        m.was_down = false;
}
