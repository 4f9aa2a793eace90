// Sliding the background one screen to the right between waves.
#ifndef STAGE_SCROLL_H
#define STAGE_SCROLL_H

// Called once by the wave manager to start a scroll, then every 10 ms as its own timer.
void scroll_tick(void);

// Stops a running scroll where it is (its timer never runs again) and lets the next
// request start a new one; nothing when none runs. Called when the second stage begins.
void stop_scroll(void);

#endif
