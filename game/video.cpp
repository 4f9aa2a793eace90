// Start-up of the library and the window.
#include "input/key_taps.h"
#include "game/video.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/display_wait.h"
#include "platform/frame_size.h"
#include "platform/pads.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "platform/window_identity.h"
#include "stage/estagio.h"
#include "stage/game_end.h"

std::atomic<int> close_requested{0};

void on_close_request(void)
{
    close_requested = 1;
    request_end(EndCause::CLOSED);
    sched_end_rests();
}
END_OF_FUNCTION(on_close_request)

void on_end_signal(void)
{
    request_end(EndCause::SIGNAL);
    on_close_request();
}

// Asks for a full-screen FRAME_W x FRAME_H mode; where there is none, says so (and
// the library's reason) in one line.
static bool open_full_screen(void)
{
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, FRAME_W, FRAME_H, 0, 0) == 0)
        return true;
    fprintf(stderr, "quebrapau: no full-screen %dx%d mode here%s%s%s, playing in a window\n", FRAME_W,
            FRAME_H, allegro_error[0] ? " (" : "", allegro_error, allegro_error[0] ? ")" : "");
    return false;
}

// Says in one line when a window of width x height is larger than the screen, with
// the scale that would fit it (the window opens all the same).
static void suggest_scale(int width, int height)
{
    int screen_w = 0, screen_h = 0;
    if (get_desktop_resolution(&screen_w, &screen_h) != 0 || screen_w <= 0 || screen_h <= 0 ||
        (width <= screen_w && height <= screen_h))
        return;
    double fits = std::floor(std::min((double)screen_w / FRAME_W, (double)screen_h / FRAME_H) * 20) / 20;
    fprintf(stderr, "quebrapau: the %dx%d window is larger than the %dx%d screen; try --scale %g\n", width,
            height, screen_w, screen_h, std::max(fits, MIN_SCALE));
}

// Opens the screen the options ask for: full screen, or a window scale times the frame.
static int open_screen(const Options &options)
{
    if (options.fullscreen && open_full_screen())
        return 0;
    int width = (int)lround(options.scale * FRAME_W);
    int height = (int)lround(options.scale * FRAME_H);
    int opened = set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0);
    if (opened == 0)
        suggest_scale(width, height);
    return opened;
}

// One try at starting the library on the display: a display up but the library
// refused (the server turned it away in between) is worth another try.
static DisplayTry try_library(void)
{
    DisplayTry display = try_display();
    if (display != DisplayTry::UP)
        return display;
    return allegro_init() == 0 ? DisplayTry::UP : DisplayTry::BUSY;
}

int init_video(const Options &options)
{
    // Without a display the library fails to start, and any further call would crash;
    // a busy display is tried again for a moment first.
    if (wait_for_display(try_library, sleep_ms_real, DISPLAY_RETRY_BOUND_MS, DISPLAY_RETRY_MS) !=
        DisplayTry::UP) {
        trace("Erro ao inicializar o video\n");
        return 1;
    }
    set_color_depth(16);
    name_window();
    if (open_screen(options) < 0) {
        trace("Erro ao inicializar o video\n");
        return 1;
    }
    install_timer();
    install_keyboard();
    count_key_taps();
    install_mouse();
    start_pads();
    set_window_title("Titulo");
    give_window_icon();
    set_close_button_callback(on_close_request);
    sched_start_real_time();
    return 0;
}
