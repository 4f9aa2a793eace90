// Watching the game's window; see window_watch.h.
#include "platform/window_watch.h"

#include <X11/Xlib.h>
#include <allegro.h>
#include <pthread.h>
#include <xalleg.h>

#include <atomic>

#include "platform/process.h"

namespace {

Display *watching = nullptr;   // our own connection, used by the watching thread alone
Window watched = None;
std::atomic<bool> stopped{false};

// Our thread: waits for the window's destruction. A broken connection (the X server
// gone) goes to Xlib's handler, which ends the program as a lost display.
void *wait_for_destruction(void *)
{
    for (;;) {
        XEvent event;
        XNextEvent(watching, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == watched && !stopped)
            process_display_lost("lost the game window (destroyed)");
    }
}

}   // namespace

void watch_window(void)
{
    if (!_xwin.display || _xwin.window == None)
        return;
    watching = XOpenDisplay(XDisplayString(_xwin.display));
    if (!watching)
        return;
    watched = _xwin.window;
    // A window destroyed already makes this request fail: Xlib's error handler
    // then ends the program as a lost window.
    XSelectInput(watching, watched, StructureNotifyMask);
    XSync(watching, False);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, wait_for_destruction, nullptr) == 0)
        pthread_detach(thread);
}

void stop_watching_window(void)
{
    stopped = true;
}
