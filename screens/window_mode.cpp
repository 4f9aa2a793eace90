// Opening the screen again; see window_mode.h.
#include "screens/window_mode.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/exit_status.h"
#include "platform/frame_size.h"

// Opens the screen of settings: full screen, or the window at its scale; true when opened.
static bool open_mode(const Settings &s)
{
    if (s.fullscreen)
        return set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, FRAME_W, FRAME_H, 0, 0) == 0;
    return set_gfx_mode(GFX_AUTODETECT_WINDOWED, (int)std::lround(s.scale * FRAME_W),
                        (int)std::lround(s.scale * FRAME_H), 0, 0) == 0;
}

bool change_window_mode(const Settings &wanted, const Settings &before)
{
    if (open_mode(wanted))
        return true;
    fprintf(stderr, "quebrapau: the screen cannot change in place here%s%s%s; the new %s takes effect at the next start\n",
            allegro_error[0] ? " (" : "", allegro_error, allegro_error[0] ? ")" : "",
            wanted.fullscreen != before.fullscreen ? "full screen" : "scale");
    if (open_mode(before))
        return false;
    fprintf(stderr, "quebrapau: lost the game window (%s)\n", allegro_error);
    exit(EXIT_DISPLAY_LOST);
}
