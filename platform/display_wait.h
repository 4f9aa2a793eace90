// Waiting out a busy X server at start: a display that refuses a connection for a
// moment (too many connections at once) is tried again, not taken for no display.
#ifndef PLATFORM_DISPLAY_WAIT_H
#define PLATFORM_DISPLAY_WAIT_H

// How long a busy display is tried again, and how often.
const int DISPLAY_RETRY_BOUND_MS = 500;
const int DISPLAY_RETRY_MS = 50;

// The outcome of one try at the display.
enum class DisplayTry { UP,       // connected
                        BUSY,     // refused for now: worth another try
                        NONE };   // no display at all: no use trying again

// Calls try_once until the display is UP or NONE, or until it has been BUSY for
// bound_ms, resting retry_ms (through rest_ms) between tries; returns the last
// outcome. init_video calls it with the real try and sleep; tests with stand-ins.
DisplayTry wait_for_display(DisplayTry (*try_once)(void), void (*rest_ms)(int), int bound_ms, int retry_ms);

// One try at the display named by $DISPLAY: connects and disconnects again. NONE
// without $DISPLAY or when nothing answers, BUSY when the server turns the
// connection away for now (EAGAIN). init_video calls it before starting the library.
DisplayTry try_display(void);

// Sleeps for ms milliseconds of real time; init_video passes it to wait_for_display.
void sleep_ms_real(int ms);

#endif
