// Sliding the background one screen to the right between waves.
#ifndef STAGE_SCROLL_H
#define STAGE_SCROLL_H

// 1 when no scroll timer is installed.
extern int scroll_ready;

// Called once by the wave manager to start a scroll, then every 10 ms as its own timer.
void scroll_tick(void);

#endif
