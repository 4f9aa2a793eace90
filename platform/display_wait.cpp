// Waiting out a busy X server; see display_wait.h.
#include "platform/display_wait.h"

#include <X11/Xlib.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

DisplayTry wait_for_display(DisplayTry (*try_once)(void), void (*rest_ms)(int), int bound_ms, int retry_ms)
{
    for (int waited = 0;; waited += retry_ms) {
        DisplayTry outcome = try_once();
        // With bound 500 and retry 50, tries come at waited 0, 50, …, 500: eleven tries and ten
        // rests, since 550 passes the bound.
        if (outcome != DisplayTry::BUSY || waited + retry_ms > bound_ms)
            return outcome;
        rest_ms(retry_ms);
    }
}

DisplayTry try_display(void)
{
    const char *name = getenv("DISPLAY");
    if (!name || !*name)
        return DisplayTry::NONE;
    // Cleared so that a failure leaving errno unset reads as NONE, not a stale EAGAIN.
    errno = 0;
    Display *display = XOpenDisplay(name);
    if (display) {
        XCloseDisplay(display);
        return DisplayTry::UP;
    }
    return errno == EAGAIN ? DisplayTry::BUSY : DisplayTry::NONE;
}

void sleep_ms_real(int ms)
{
    timespec span = {ms / 1000, (long)(ms % 1000) * 1000000L};
    // On a signal nanosleep writes the time still left back into span, so the loop sleeps only the
    // rest.
    while (nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}
