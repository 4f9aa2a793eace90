// One scheduler for every timer callback of the game; see timers.h.
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/step_output.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

typedef SchedTimer Timer;

std::mutex list_lock;   // main thread installs while the timer thread runs
// Held by the real-time driver for a whole drive, and taken by sched_hold: a hold
// begins between two drives, and a drive never moves a held scheduler's clock, so
// main reads a game's origin and starts its timers on one clock.
std::mutex drive_lock;
thread_local bool driving = false;   // this thread runs a drive (its callbacks may hold)
std::vector<Timer> timers;
long next_order = 0;
int hold_depth = 0;
bool stopped = false;

bool real_time = false;
std::atomic<long> clock_ms{0};           // the driver's logical clock: "now" outside a callback
long callback_now = 0;                   // inside a callback: its due time plus the rests it took
thread_local bool in_callback = false;   // a rest inside a callback holds the others up
void (*after_each_callback)(void) = nullptr;
StepHooks hooks = {};
std::chrono::steady_clock::time_point real_epoch;

// Real time: a gap longer than this between two runs of the driver (the process was
// stopped, the machine slept) is skipped instead of replayed. A rest on the timer
// thread (0.9 s at most) is no gap: the driver runs on when the callback returns.
const long SKIPPED_GAP_MS = 2000;

// Real-time pacing, kept by the driver: logical time `base_clock` stood at the
// monotonic reading `real_base`, and runs `speed` times as fast from there.
std::mutex pace_lock;
long real_base = 0;
long base_clock = 0;
long last_drive = 0;
int speed = 1;
bool paced = false;   // false until the driver's first reading

// Main thread, real time: a rest waits here, and returns at once after sched_end_rests.
std::mutex rest_lock;
std::condition_variable rest_ended;
bool rests_ended = false;

// The monotonic clock since the start, in milliseconds, gaps included.
long monotonic_ms()
{
    auto since = std::chrono::steady_clock::now() - real_epoch;
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// Sleeps on the main thread in real time; sched_end_rests cuts it short.
void rest_on_main_thread(int ms)
{
    std::unique_lock<std::mutex> guard(rest_lock);
    rest_ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return rests_ended; });
}

long logical_now()
{
    return in_callback ? callback_now : clock_ms.load();
}

Timer *find(timer_proc plain, timer_param_proc with_param, void *param)
{
    for (Timer &t : timers)
        if (t.plain == plain && t.with_param == with_param && t.param == param)
            return &t;
    return nullptr;
}

void install(timer_proc plain, timer_param_proc with_param, void *param, int ms)
{
    if (ms < 1)
        ms = 1;
    std::lock_guard<std::mutex> guard(list_lock);
    Timer *t = find(plain, with_param, param);
    if (t) {
        t->period = ms;
        return;
    }
    timers.push_back(Timer{plain, with_param, param, ms, logical_now() + ms, next_order++});
}

void remove(timer_proc plain, timer_param_proc with_param, void *param)
{
    std::lock_guard<std::mutex> guard(list_lock);
    for (size_t i = 0; i < timers.size(); i++) {
        if (timers[i].plain == plain && timers[i].with_param == with_param && timers[i].param == param) {
            timers.erase(timers.begin() + i);
            return;
        }
    }
}

// The earliest due time at or before `until` into *step; false when none is, or
// while the scheduler is held or stopped.
bool next_step(long until, long *step)
{
    std::lock_guard<std::mutex> guard(list_lock);
    if (hold_depth > 0 || stopped)
        return false;
    bool found = false;
    for (const Timer &t : timers)
        if (t.due <= until && (!found || t.due < *step)) {
            *step = t.due;
            found = true;
        }
    return found;
}

// Takes the first callback due at `step` and books its next call.
bool take_due(long step, Timer *out)
{
    std::lock_guard<std::mutex> guard(list_lock);
    if (stopped)
        return false;
    Timer *first = nullptr;
    for (Timer &t : timers)
        if (t.due <= step && (!first || t.due < first->due || (t.due == first->due && t.order < first->order)))
            first = &t;
    if (!first)
        return false;
    *out = *first;
    first->due += first->period;
    return true;
}

void call(const Timer &t, long step)
{
    callback_now = t.due;
    in_callback = true;
    if (t.plain)
        t.plain();
    else
        t.with_param(t.param);
    in_callback = false;
    if (callback_now > clock_ms)
        clock_ms = callback_now;   // a rest inside the callback moved the driver's clock on
    if (after_each_callback)
        after_each_callback();
    if (hooks.after_callback)
        hooks.after_callback(step);
}

// Runs step t: every callback due then, between the hooks' begin and end.
void run_step(long step)
{
    if (hooks.begin)
        hooks.begin(step);
    Timer t;
    while (take_due(step, &t))
        call(t, step);
    if (hooks.end)
        hooks.end(step);
    if (step > clock_ms)
        clock_ms = step;
}

// Runs every step due at or before `until`, in order; false when the step hooks held one.
bool run_steps(long until)
{
    long step = 0;
    while (next_step(until, &step)) {
        if (hooks.ready && !hooks.ready(step))
            return false;
        run_step(step);
    }
    return true;
}

// Real time: the logical time that the reading real_ms asks for, on the grid. A
// long gap, a hold, or a held step puts the pace back at the clock: nothing is owed.
long paced_target(long real_ms, bool owe_nothing)
{
    std::lock_guard<std::mutex> guard(pace_lock);
    if (!paced || owe_nothing || real_ms - last_drive > SKIPPED_GAP_MS) {
        real_base = real_ms;
        base_clock = clock_ms;
        paced = true;
    }
    last_drive = real_ms;
    long target = base_clock + (real_ms - real_base) * speed;
    return target - target % SCHED_GRID_MS;
}

bool is_held(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    return hold_depth > 0;
}

bool is_stopped(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    return stopped;
}

// Real time: how far the logical clock stands ahead of the pace now (a rest taken
// inside a step), in ms; 0 when it does not.
long owed_rest_ms(void)
{
    std::lock_guard<std::mutex> guard(pace_lock);
    if (!real_time || !paced)
        return 0;
    long pace = base_clock + (monotonic_ms() - real_base) * speed;
    return clock_ms > pace ? clock_ms - pace : 0;
}

// The real-time driver: runs the steps the real clock has reached. A held or stopped
// scheduler's clock stands still, and the time it stands is not owed.
void drive(long real_ms)
{
    std::lock_guard<std::mutex> guard(drive_lock);
    long target = paced_target(real_ms, false);
    deliver_step_output(target);   // what a step showed after a rest, once its time has come
    if (is_stopped())
        return;   // the pace stays: the end waits for a rest's time to pass
    if (is_held()) {
        paced_target(real_ms, true);
        return;
    }
    if (target < clock_ms)
        return;   // a rest inside a step: its time passes before the next step runs
    driving = true;
    bool ran_all = run_steps(target);
    driving = false;
    if (ran_all && target > clock_ms)
        clock_ms = target;
    if (!ran_all)
        paced_target(real_ms, true);   // the held step is not owed
}

// Library timer callback in the game: runs whatever has fallen due.
void drive_from_library(void)
{
    drive(monotonic_ms());
}
END_OF_STATIC_FUNCTION(drive_from_library)

}   // namespace

void sched_install_int(timer_proc proc, int ms) { install(proc, nullptr, nullptr, ms); }

void sched_install_param_int(timer_param_proc proc, void *param, int ms) { install(nullptr, proc, param, ms); }

void sched_remove_int(timer_proc proc) { remove(proc, nullptr, nullptr); }

void sched_remove_param_int(timer_param_proc proc, void *param) { remove(nullptr, proc, param); }

void sched_remove_all_with_param(void *param)
{
    std::lock_guard<std::mutex> guard(list_lock);
    for (size_t i = timers.size(); i-- > 0;)
        if (timers[i].with_param && timers[i].param == param)
            timers.erase(timers.begin() + i);
}

bool sched_installed(timer_proc proc)
{
    std::lock_guard<std::mutex> guard(list_lock);
    return find(proc, nullptr, nullptr) != nullptr;
}

bool sched_param_installed(timer_param_proc proc, void *param)
{
    std::lock_guard<std::mutex> guard(list_lock);
    return find(nullptr, proc, param) != nullptr;
}

void sched_rest(int ms)
{
    if (in_callback) {
        // The callback's own clock moves on and the others wait, in logical time only:
        // the step goes on at once, and the real-time driver lets the rested time pass
        // before the next step (the thread is never put to sleep inside a step).
        callback_now += ms;
    } else if (real_time) {
        rest_on_main_thread(ms);
    } else {
        sched_advance(ms);
    }
}

void sched_hold(void)
{
    std::unique_lock<std::mutex> between_drives(drive_lock, std::defer_lock);
    if (!driving)
        between_drives.lock();   // a drive under way ends first
    std::lock_guard<std::mutex> guard(list_lock);
    hold_depth++;
}

void sched_release(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    if (hold_depth > 0)
        hold_depth--;
}

long sched_now(void) { return logical_now(); }

void sched_walk_timers(void (*visit)(long due, long period, void *context), void *context)
{
    std::lock_guard<std::mutex> guard(list_lock);
    for (const Timer &t : timers)
        visit(t.due, t.period, context);
}

void sched_set_step_hooks(const StepHooks *step_hooks) { hooks = step_hooks ? *step_hooks : StepHooks{}; }

void sched_start_real_time(void)
{
    real_epoch = std::chrono::steady_clock::now();
    real_time = true;
    LOCK_FUNCTION(drive_from_library);
    // Every period of the game is a multiple of 10 ms: driving the scheduler every
    // 10 ms keeps each callback's period and order, and wakes the timer thread a
    // tenth as often as every millisecond would (a running game's CPU is then
    // within a fifth of a windowed program's that only shows 10 frames a second).
    install_int_ex(drive_from_library, MSEC_TO_TIMER(SCHED_GRID_MS));
}

void sched_set_speed(int factor)
{
    std::lock_guard<std::mutex> guard(pace_lock);
    if (paced) {
        base_clock += (last_drive - real_base) * speed;
        real_base = last_drive;
    }
    speed = factor < 1 ? 1 : factor;
}

void sched_end_rests(void)
{
    std::lock_guard<std::mutex> guard(rest_lock);
    rests_ended = true;
    rest_ended.notify_all();
}

void sched_stop(void)
{
    {
        std::lock_guard<std::mutex> guard(list_lock);
        stopped = true;   // a drive under way takes no callback after the one it runs
    }
    if (driving)
        return;
    {
        std::lock_guard<std::mutex> drive_ended(drive_lock);   // and it ends: no step hook runs after this
    }
    // A rest taken by the last steps (the victory's or the game over's picture held
    // on screen) passes in real time before the game ends, with a drive more to show
    // what it held back.
    long owed = owed_rest_ms();
    if (owed > 0)
        rest_on_main_thread((int)(owed + SCHED_GRID_MS));
}

long sched_run_step(void)
{
    long step = 0;
    if (!next_step(LONG_MAX, &step))
        return -1;
    run_step(step);
    return step;
}

void sched_save(SchedState *into)
{
    std::lock_guard<std::mutex> guard(list_lock);
    into->timers.assign(timers.begin(), timers.end());
    into->next_order = next_order;
    into->clock = clock_ms;
}

void sched_restore(const SchedState &from)
{
    std::lock_guard<std::mutex> guard(list_lock);
    timers.assign(from.timers.begin(), from.timers.end());
    next_order = from.next_order;
    clock_ms = from.clock;
}

void sched_advance(int ms)
{
    long target = clock_ms + ms;
    run_steps(target);
    if (clock_ms < target)
        clock_ms = target;
}

void sched_drive_real(long real_ms) { drive(real_ms); }

void sched_after_each_callback(void (*check)(void)) { after_each_callback = check; }

void sched_reset(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    timers.clear();
    next_order = 0;
    hold_depth = 0;
    stopped = false;
    clock_ms = 0;
    hooks = StepHooks{};
    forget_step_output();
    std::lock_guard<std::mutex> pace_guard(pace_lock);
    paced = false;
    speed = 1;
}
