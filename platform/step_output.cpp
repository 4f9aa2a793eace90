// What a step may do beyond its state; see step_output.h.
#include "platform/step_output.h"

#include <climits>

#include "platform/present.h"
#include "platform/timers.h"

namespace {

// Pictures held for a rest's time to pass: each with the logical time it is shown
// at. The game holds at most one (the game over of two players); a few more are room.
struct HeldPicture {
    BITMAP *picture;
    long at;
};
const int HELD_MAX = 4;
HeldPicture held[HELD_MAX];
int held_count = 0;
long shown_up_to = LONG_MAX;   // the real-time driver's latest logical time; no driver: all at once

}   // namespace

void show_step_picture(BITMAP *picture)
{
    if (!step_seen())
        return;
    long at = sched_now();
    if (at <= shown_up_to || held_count == HELD_MAX) {
        present(picture);
        return;
    }
    held[held_count++] = {picture, at};
}

void forget_step_output(void)
{
    held_count = 0;
    shown_up_to = LONG_MAX;
}

void deliver_step_output(long now)
{
    shown_up_to = now;
    int kept = 0;
    for (int i = 0; i < held_count; i++) {
        if (held[i].at <= now)
            present(held[i].picture);
        else
            held[kept++] = held[i];
    }
    held_count = kept;
}
