// The one place that knows what a step of the game may do beyond its state: whether
// what it traces is written, whether what it draws is shown and what it sounds is
// heard. A step is played once on every player's known records (confirmed), once on
// a guess of them (guessed), or again after a copy of the game was put back (again,
// confirmed by now or still guessed). The trace, the sound, the pictures of the steps,
// the recording, the checks and the end of the game all ask here.
#ifndef PLATFORM_STEP_OUTPUT_H
#define PLATFORM_STEP_OUTPUT_H

#include <allegro.h>

enum class StepKind {
    CONFIRMED,         // played once, every record known: shown, heard and written
    GUESSED,           // played once on a guess: shown and heard, never written
    AGAIN_CONFIRMED,   // played again, every record known by now: written, not shown or heard again
    AGAIN_GUESSED,     // played again on a guess: nothing is shown, heard or written
};

// The kind of the steps run from now on; CONFIRMED until told otherwise. Set by
// whoever runs the steps, between two of them.
void set_step_kind(StepKind kind);
StepKind step_kind(void);

// Whether what the step traces, records, checks and ends is written.
bool step_written(void);
// Whether what the step draws is shown and what it sounds is heard.
bool step_seen(void);

// Shows a picture a step composed (a frame, the victory or game-over picture), when
// the step is seen. In real time, a picture a callback shows after a rest waits for
// the rest's time to pass, as it would on a thread that slept.
void show_step_picture(BITMAP *picture);
// The real-time driver, at each drive: shows the pictures whose time (logical ms)
// has come.
void deliver_step_output(long now);
// Forgets the pictures held, back to showing each at once (the scheduler's reset).
void forget_step_output(void);

#endif
