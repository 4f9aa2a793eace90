/*
 * play_keys keeps the script in pending and applies the events already due. It then installs
 * apply_due_keys every 10 ms, which applies and drops each due event and removes itself once none
 * are left.
 */
#include "support/key_script.h"

#include <allegro.h>

#include "platform/timers.h"
#include "support/fake_pads.h"

static std::vector<KeyEvent> pending;

static void apply_due_keys(void)
{
    // After an erase the index stays put. Events due together apply in list order, so a later
    // event for the same key wins.
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].at_ms <= sched_now()) {
            const KeyEvent &e = pending[i];
            if (e.pad >= 0)
                set_fake_pad(e.pad, e.key, e.down);
            else
                key[e.key] = e.down;
            pending.erase(pending.begin() + i);
        } else {
            i++;
        }
    }
    if (pending.empty())
        sched_remove_int(apply_due_keys);
}

void play_keys(const std::vector<KeyEvent> &events)
{
    // A new script replaces any events still pending.
    pending = events;
    apply_due_keys();
    if (!pending.empty())
        sched_install_int(apply_due_keys, 10);
}

std::vector<KeyEvent> held(int k, long at_ms, long ms)
{
    return {{at_ms, k, 1}, {at_ms + ms, k, 0}};
}

std::vector<KeyEvent> pad_held(int n, int control, long at_ms, long ms)
{
    return {{at_ms, control, 1, n}, {at_ms + ms, control, 0, n}};
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
