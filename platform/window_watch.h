// Watching the game's window itself. The library meets a destroyed window only when
// it next draws; paused, or on a picture that stays, it draws nothing, and a player
// whose window was destroyed would be left with a process that lives on. main starts
// the watch once the window is open and stops it before the library shuts down
// (which destroys the window itself).
#ifndef PLATFORM_WINDOW_WATCH_H
#define PLATFORM_WINDOW_WATCH_H

// From a connection and a thread of our own, waits for the window's destruction and
// then ends the program as a lost display does (process_display_lost). Without a
// second connection to the display it does nothing, and the library's next request
// finds the loss as before.
void watch_window(void);

// Called by main before the library's shut-down: the window's end is no loss now.
void stop_watching_window(void);

#endif
