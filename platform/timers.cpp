// One scheduler for every timer callback of the game; see timers.h.
#include "platform/timers.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Timer {
    timer_proc plain;   // set for a callback without parameter
    timer_param_proc with_param;
    void *param;
    long period;   // milliseconds
    long due;      // clock reading of the next call
    long order;    // installation order, breaks ties in due time
};

std::mutex list_lock;   // main thread installs while the timer thread runs
std::vector<Timer> timers;
long next_order = 0;
int hold_depth = 0;
bool stopped = false;

bool real_time = false;
long virtual_now = 0;
thread_local bool in_callback = false;   // a rest inside a callback holds the others up
void (*after_each_callback)(void) = nullptr;
std::chrono::steady_clock::time_point real_epoch;

// Real time: a gap longer than this between two runs of the driver (the process was
// stopped, the machine slept) is skipped instead of replayed. A rest on the timer
// thread (0.9 s at most) is no gap: the driver runs on when the callback returns.
const long SKIPPED_GAP_MS = 2000;
std::atomic<long> skipped_ms{0};      // gaps skipped so far
std::atomic<long> last_drive_ms{0};   // the driver's last monotonic reading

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

long now_ms()
{
    if (!real_time)
        return virtual_now;
    return monotonic_ms() - skipped_ms;
}

// The driver's clock reading: a long gap since its last reading is taken out.
long now_after_gaps(void)
{
    long now = monotonic_ms();
    long gap = now - last_drive_ms;
    if (gap > SKIPPED_GAP_MS)
        skipped_ms += gap;
    last_drive_ms = now;
    return now - skipped_ms;
}

// Sleeps on the main thread in real time; sched_end_rests cuts it short.
void rest_on_main_thread(int ms)
{
    std::unique_lock<std::mutex> guard(rest_lock);
    rest_ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return rests_ended; });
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
    timers.push_back(Timer{plain, with_param, param, ms, now_ms() + ms, next_order++});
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

// Takes the earliest callback due at or before `until` and books its next call.
bool take_due(long until, Timer *out)
{
    std::lock_guard<std::mutex> guard(list_lock);
    if (hold_depth > 0 || stopped)
        return false;
    Timer *first = nullptr;
    for (Timer &t : timers)
        if (t.due <= until && (!first || t.due < first->due || (t.due == first->due && t.order < first->order)))
            first = &t;
    if (!first)
        return false;
    *out = *first;
    first->due += first->period;
    return true;
}

void call(const Timer &t)
{
    in_callback = true;
    if (t.plain)
        t.plain();
    else
        t.with_param(t.param);
    in_callback = false;
    if (after_each_callback)
        after_each_callback();
}

// Library timer callback in the game: runs whatever has fallen due.
void drive_from_library(void)
{
    Timer t;
    while (take_due(now_after_gaps(), &t))
        call(t);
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
    if (real_time && in_callback)
        rest(ms);
    else if (real_time)
        rest_on_main_thread(ms);
    else if (in_callback)
        virtual_now += ms;
    else
        sched_advance(ms);
}

void sched_hold(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    hold_depth++;
}

void sched_release(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    if (hold_depth > 0)
        hold_depth--;
}

void sched_start_real_time(void)
{
    real_epoch = std::chrono::steady_clock::now();
    real_time = true;
    LOCK_FUNCTION(drive_from_library);
    // Every period of the game is a multiple of 10 ms: driving the scheduler every
    // 10 ms keeps each callback's period and order, and wakes the timer thread a
    // tenth as often as every millisecond would (a running game's CPU is then
    // within a fifth of a windowed program's that only shows 10 frames a second).
    install_int_ex(drive_from_library, MSEC_TO_TIMER(10));
}

void sched_end_rests(void)
{
    std::lock_guard<std::mutex> guard(rest_lock);
    rests_ended = true;
    rest_ended.notify_all();
}

void sched_stop(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    stopped = true;
}

void sched_advance(int ms)
{
    long target = virtual_now + ms;
    Timer t;
    while (take_due(target, &t)) {
        if (t.due > virtual_now)
            virtual_now = t.due;
        call(t);
    }
    if (virtual_now < target)
        virtual_now = target;
}

void sched_after_each_callback(void (*check)(void)) { after_each_callback = check; }

long sched_now(void) { return now_ms(); }

void sched_reset(void)
{
    std::lock_guard<std::mutex> guard(list_lock);
    timers.clear();
    next_order = 0;
    hold_depth = 0;
    stopped = false;
    virtual_now = 0;
}
