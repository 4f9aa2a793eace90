// Background scrolling: 3 pixels every 10 ms until the window has passed the next page.
#include "stage/scroll.h"

#include "platform/audio.h"
#include "platform/frame_size.h"
#include "platform/timers.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"

void scroll_tick(void)
{
    Cenario *background = current_stage->background;
    // The first call only starts the 10 ms timer and raises the flag; the background moves from
    // the next call on.
    if (scroll_ready == 1) {
        background->scrolling = 1;
        scroll_ready = 0;
        sched_install_int(scroll_tick, 10);
        play_effect(Effect::SCROLL);
        return;
    }
    background->scroll_x += 3;
    // Moving 3 at a time from at or before the page's edge, scroll_x ends 1 to 3 pixels past (page
    // + 1) * FRAME_W.
    if (background->scroll_x > (background->page + 1) * FRAME_W) {
        sched_remove_int(scroll_tick);
        background->page += 1;
        background->scrolling = 0;
        scroll_ready = 1;
    }
}

void stop_scroll(void)
{
    sched_remove_int(scroll_tick);
    scroll_ready = 1;
}
