// The game's timer callbacks, on one scheduler of our own.
//
// The game calls sched_install_int, sched_install_param_int, sched_remove_int,
// sched_remove_param_int and sched_rest where a library game would call the
// library's functions of the same names. The library's own queue holds only 16
// callbacks, fewer than a full game needs; this one has no limit and keeps the
// library's rules:
//   - a callback is named by (procedure, parameter); installing one that runs
//     already only changes its period;
//   - removing it, from anywhere (itself included), means it never runs again;
//   - callbacks run one at a time, in order of due time, then of installation;
//   - a callback that falls behind (after a rest on the timer thread) is called
//     again until it has caught up;
//   - in real time, a gap of more than two seconds (the process was stopped, the
//     machine slept) is skipped: play resumes where it stood.
//
// The game runs on logical time. Inside a callback "now" is that callback's due
// time (plus any rest it took), so a timer started there is placed exactly; on the
// main thread "now" is the driver's clock, which in real time moves on the 10 ms
// grid. The callbacks due at one moment form a step: they run together, after
// the step hooks' begin and before their end. The real clock decides only when
// a step runs, never its order or its times, so the game is a pure function of
// its seed and of what the step hooks hand it.
//
// In the game, sched_start_real_time() lets one library timer drive the
// scheduler from the library's timer thread. In tests, nothing does: a virtual
// clock stands still until sched_advance() moves it, running every callback due
// on the way, with no thread and no real time.
#ifndef PLATFORM_TIMERS_H
#define PLATFORM_TIMERS_H

#include <vector>

typedef void (*timer_proc)(void);
typedef void (*timer_param_proc)(void *param);

// The real-time driver's period, and the grid of the main thread's clock.
const long SCHED_GRID_MS = 10;

// Starts (or re-times) a callback without parameter, every ms milliseconds.
void sched_install_int(timer_proc proc, int ms);
// Starts (or re-times) a callback with a parameter, every ms milliseconds.
void sched_install_param_int(timer_param_proc proc, void *param, int ms);
// Stops a callback without parameter; it never runs again.
void sched_remove_int(timer_proc proc);
// Stops a callback with a parameter; it never runs again.
void sched_remove_param_int(timer_param_proc proc, void *param);
// Stops every callback installed with this parameter (a character leaving play).
void sched_remove_all_with_param(void *param);
// True while the callback is installed.
bool sched_installed(timer_proc proc);
bool sched_param_installed(timer_param_proc proc, void *param);

// Sleeps ms milliseconds. Inside a callback it holds every other callback up, in
// logical time only: the callback's clock moves on and the step goes on at once,
// and in real time the driver lets the rested time pass before the next step. In
// virtual time it moves the clock, and from outside a callback it also runs what
// falls due; on the main thread in real time it sleeps.
void sched_rest(int ms);

// Holds every callback back until sched_release (main's set-up of a game). In
// real time a hold waits for a drive under way to end, and a held scheduler's clock
// stands still, so what main reads with sched_now while it holds (a game's origin)
// is the clock its timers start from. The held span is not owed: nothing bursts in
// after the release.
void sched_hold(void);
void sched_release(void);

// Logical time in milliseconds: inside a callback its due time plus the rests it
// took, elsewhere the driver's clock.
long sched_now(void);

// Hands every installed callback's due time and period to visit, in order of
// installation, under the scheduler's lock: visit only reads, and calls nothing
// of the scheduler. The game's checksum folds them.
void sched_walk_timers(void (*visit)(long due, long period, void *context), void *context);

// What the game plugs into every step t (its due time, in ms). Any may be nullptr.
struct StepHooks {
    // May step t run now? False holds it, and every step after it, until a later
    // drive asks again; in real time the time held is not owed. A lockstep game
    // holds a step here until the other machine's inputs for it are in.
    bool (*ready)(long t);
    void (*begin)(long t);            // before the first callback of step t
    void (*after_callback)(long t);   // after each callback of step t
    void (*end)(long t);              // after the last callback of step t
};
// Sets the hooks (copied); nullptr for none. Called by the game before its first step.
void sched_set_step_hooks(const StepHooks *hooks);

// Game only, after the library's timer is installed: drive the scheduler from
// the library's timer thread on the monotonic clock.
void sched_start_real_time(void);

// Real time: logical time runs `factor` times as fast as the real clock (1, a
// replay's 2 or 4). Safe from any thread.
void sched_set_speed(int factor);

// Game only, when the end is asked (close button, signal): a rest on the main
// thread returns now, and every later one at once, so main ends without delay.
// Safe from any thread but a signal handler.
void sched_end_rests(void);

// Game only, at shut-down: no callback starts after the one running now, so a
// burst of catching up (after a rest on the timer thread) cannot hold the end up.
// Called from main, it returns once a drive under way has ended (no step hook runs
// after it) and a rest the last steps took has passed in real time.
void sched_stop(void);

// Runs the next step now, whatever the clock says: the callbacks due at the earliest
// due time, between the step hooks' begin and end (ready is not asked). Returns its
// time, or -1 when nothing is installed or the scheduler is held or stopped. Called
// between steps only, on the thread that runs them.
long sched_run_step(void);

// One installed callback, as the scheduler keeps it.
struct SchedTimer {
    timer_proc plain;   // set for a callback without parameter
    timer_param_proc with_param;
    void *param;
    long period;   // milliseconds
    long due;      // logical time of the next call
    long order;    // installation order, breaks ties in due time
};
// The scheduler's part of a game: its callbacks with their due times, the order
// counter and the logical clock (a rest inside a step moves it ahead of the steps).
struct SchedState {
    std::vector<SchedTimer> timers;
    long next_order;
    long clock;
};
// Copies it out, or puts a copy back; between steps only. A copy into a state that
// held as many callbacks before allocates nothing.
void sched_save(SchedState *into);
void sched_restore(const SchedState &from);

// Virtual time: move the clock ms forward, running every callback due (the tests,
// and the check of a replay, which plays it as fast as it can).
void sched_advance(int ms);

// Forgets every callback and hook and lets a stopped scheduler run again, back to
// virtual time with the clock at 0: a game checked after another (check_replay)
// starts as the first did. Tests call it between games too.
void sched_reset(void);

// What only the tests and benchmarks call is in platform/timers_testing.h.

#endif
