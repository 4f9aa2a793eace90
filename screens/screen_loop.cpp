// The screens' loop; see screen_loop.h.
#include "screens/screen_loop.h"

#include "game/video.h"
#include "platform/frame_size.h"
#include "platform/present.h"
#include "platform/timers.h"
#include "screens/key_presses.h"

// One pass's input handed to the screen; true when the screen leaves.
static bool hand_over(const Screen &screen, KeyPresses *presses, bool *dirty)
{
    for (int c : typed_characters())
        if (screen.type) {
            screen.type(c);
            *dirty = true;
        }
    if (screen.pass)
        return screen.pass(key) == ScreenVerdict::LEAVE;
    for (int k : key_presses_read(presses, sched_now())) {
        *dirty = true;
        if (screen.press(k) == ScreenVerdict::LEAVE)
            return true;
    }
    return false;
}

void run_screen(const Screen &screen)
{
    BITMAP *buffer = create_bitmap(FRAME_W, FRAME_H);
    KeyPresses presses;
    key_presses_start(&presses, sched_now());
    clear_keybuf();   // what was typed before the screen opened is not its text
    bool dirty = true;
    while (!close_requested && !hand_over(screen, &presses, &dirty) && !(screen.done && screen.done())) {
        if (dirty || (screen.changed && screen.changed())) {
            screen.draw(buffer);
            present(buffer);
            dirty = false;
        }
        sched_rest(SCREEN_PASS_MS);
    }
    while ((key[KEY_ENTER] || key[KEY_ESC]) && !close_requested)
        sched_rest(SCREEN_PASS_MS);
    destroy_bitmap(buffer);
}
