// Sliding the background one screen to the right between waves.
#ifndef STAGE_SCROLL_H
#define STAGE_SCROLL_H

// Timer callback, every 10 ms while the background scrolls: started by its own first
// call (the wave manager's request), stops itself past the next page; stop_scroll
// stops it when the second stage begins.
void scroll_tick(void);

// Stops a running scroll where it is (its timer never runs again) and lets the next
// request start a new one; nothing when none runs. Called when the second stage begins.
void stop_scroll(void);

#endif
