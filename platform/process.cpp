// The process layer; see process.h.
#include "platform/process.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/trace.h"

namespace {

// After a signal, main has this long to end as the close button ends it; then our
// thread ends the program itself, giving the trace a last moment to go out.
const int END_DEADLINE_MS = 250;
const int LAST_TRACE_MS = 100;
// A lost display ends at once; the trace gets this long to go out.
const int LOST_DISPLAY_TRACE_MS = 200;

sigset_t ending_signals;             // SIGTERM, SIGINT, SIGHUP, SIGQUIT
std::atomic<int> ending_signal{0};   // the first one that came, or 0
std::atomic<void (*)(void)> end_game{nullptr};
std::atomic<bool> exiting{false};   // main has begun its own end
std::atomic<void (*)(void)> before_end{nullptr};
int lost_display_status = 1;

// Gives descriptor fd /dev/null when it is closed, so that nothing the library
// opens later (the X connection) takes its number.
void fill_if_closed(int fd)
{
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return;
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
        dup2(null_fd, fd);
        close(null_fd);
    }
}

// Ends the program by the signal itself, its default action, so the status is 128 + sig
// (SIGQUIT's default writes a core file too: none is wanted for a player's request).
[[noreturn]] void die_by(int sig)
{
    if (sig == SIGQUIT) {
        rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    }
    signal(sig, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, sig);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// Sleeps until `ms` after `since` on the monotonic clock.
void sleep_until(const timespec &since, int ms)
{
    timespec until = since;
    until.tv_sec += ms / 1000;
    until.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec++;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Our thread: waits for the first ending signal and asks the game to end; ends the
// program itself if main has not done so by the deadline, or at once when there is
// no game to end (the window is not open yet, or main is past its end already).
void *wait_for_signals(void *)
{
    int sig = 0;
    while (sigwait(&ending_signals, &sig) != 0) {
    }
    timespec came;
    clock_gettime(CLOCK_MONOTONIC, &came);
    ending_signal = sig;
    void (*end)(void) = end_game;
    if (end && !exiting) {
        end();
        sleep_until(came, END_DEADLINE_MS);
    }
    if (void (*last)(void) = before_end)
        last();
    trace_finish(LAST_TRACE_MS);
    die_by(sig);
}

// At the very end of a normal exit: a signal asked for it, so the program ends by that signal.
void end_by_signal_at_exit(void)
{
    exiting = true;
    int sig = ending_signal;
    if (sig)
        die_by(sig);
}

// At the start of a normal exit: from now on a signal only ends the program.
void note_exiting(void)
{
    exiting = true;
}

// Xlib's handler for a broken connection: the X server is gone.
int on_connection_lost(Display *)
{
    process_display_lost("lost the connection to the display");
}

// Xlib's handler for a refused request: the game's window was destroyed under it.
int on_request_refused(Display *, XErrorEvent *error)
{
    char what[96];
    snprintf(what, sizeof what, "lost the game window (X error %d on request %d)",
             (int)error->error_code, (int)error->request_code);
    process_display_lost(what);
}

}   // namespace

void process_display_lost(const char *what)
{
    // The window watch and Xlib's handlers (on the library's threads) may meet one
    // loss at once: the first says it, the others wait for the end.
    static std::atomic<bool> told{false};
    if (told.exchange(true))
        for (;;)
            pause();
    fprintf(stderr, "quebrapau: %s; the game ends\n", what);
    trace_finish(LOST_DISPLAY_TRACE_MS);
    _exit(lost_display_status);
}

void process_start(void)
{
    signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; fd++)
        fill_if_closed(fd);
    sigemptyset(&ending_signals);
    sigaddset(&ending_signals, SIGTERM);
    sigaddset(&ending_signals, SIGINT);
    sigaddset(&ending_signals, SIGHUP);
    sigaddset(&ending_signals, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &ending_signals, nullptr);
    atexit(end_by_signal_at_exit);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, wait_for_signals, nullptr) == 0)
        pthread_detach(thread);
    else
        pthread_sigmask(SIG_UNBLOCK, &ending_signals, nullptr);   // no thread: the signals keep their default
}

void process_before_signal_end(void (*last)(void))
{
    before_end = last;
}

void process_watch(void (*end)(void), int lost_status)
{
    // The library's handlers never run (the signals are held back everywhere); put
    // the default back in their place all the same.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    lost_display_status = lost_status;
    XSetIOErrorHandler(on_connection_lost);
    XSetErrorHandler(on_request_refused);
    atexit(note_exiting);
    end_game = end;
}
