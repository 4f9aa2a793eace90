// The menu's extra keys; see menu_keys.h.
#include "screens/menu_keys.h"

#include <allegro.h>

#include "screens/options_screen.h"
#include "screens/replay_shelf.h"

// A key of the menu and the screen it opens (none yet: the key does nothing).
struct MenuKey {
    int key;
    void (*open)(void);
    bool was_down;
};

static MenuKey menu_keys[] = {
    {KEY_O, run_options_screen, false},
    {KEY_R, run_replay_shelf, false},
    {KEY_N, nullptr, false},   // the network screen
};

// Whether R opens the shelf.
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
        if (pressed && m.open && (m.open != run_replay_shelf || shelf_allowed)) {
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
