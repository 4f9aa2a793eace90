// The world around the process: closed or broken output, signals, a lost display.
// main calls process_start first thing and process_watch once the window is open;
// the game code never meets any of this.
#ifndef PLATFORM_PROCESS_H
#define PLATFORM_PROCESS_H

// Called by main before anything else: ignores SIGPIPE, gives the descriptors 0-2
// that are closed to /dev/null, and holds SIGTERM, SIGINT, SIGHUP and SIGQUIT back from every
// thread, the library's to come included, for a thread of ours that waits for them.
void process_start(void);

// Called by main once the library has opened the window. From then on SIGTERM,
// SIGINT, SIGHUP or SIGQUIT calls end_game (as the close button does; from our thread) and
// the program ends by that signal, status 128 + its number, within half a second
// (at a deadline it ends without the library's shut-down; before this call, and
// once main is exiting, a signal ends it that way at once). A lost window or
// display ends the program at once with one line and lost_display_status.
void process_watch(void (*end_game)(void), int lost_display_status);

// Called by main: last runs on our thread before a signal ends the program (after
// main's own end, or at the deadline), for what must be undone outside the machine.
void process_before_signal_end(void (*last)(void));

// Says what was lost (the window, the display) in one line on standard error, gives
// the trace a moment, and ends the program at once with lost_display_status, without
// the library's shut-down (it would wait for the display for ever). Called by Xlib's
// handlers and by the window watch, from any thread.
[[noreturn]] void process_display_lost(const char *what);

#endif
