// Start-up of the library and the window.
#include "game/video.h"

#include <allegro.h>

#include "platform/timers.h"
#include "platform/trace.h"

volatile int close_requested = 0;

static void on_close_button(void)
{
    close_requested = 1;
}
END_OF_STATIC_FUNCTION(on_close_button)

int init_video(void)
{
    // Without a display the library fails to start, and any further call would crash.
    if (allegro_init() != 0) {
        trace("Erro ao inicializar o video\n");
        return 1;
    }
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 1024, 768, 0, 0) < 0) {
        trace("Erro ao inicializar o video\n");
        return 1;
    }
    install_timer();
    install_keyboard();
    install_mouse();
    set_window_title("Titulo");
    set_close_button_callback(on_close_button);
    sched_start_real_time();
    return 0;
}
