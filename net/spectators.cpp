// The host's spectators; see spectators.h.
#include "net/spectators.h"

#include <algorithm>

bool Spectators::add(const void *id, long now)
{
    // Refuses a duplicate id as well as a full book.
    if (count() >= MAX_SPECTATORS || has(id))
        return false;
    // In field order, resent_at, moved_at, heard_at and looked_at start at now. sent_at and
    // idle_at start at -1, so the first due sends at once.
    book_.push_back({id, 0, 0, now, now, now, 0, 0, now, -1, -1});
    return true;
}

void Spectators::remove(const void *id)
{
    // add keeps ids unique, so at most one entry goes. An unknown id changes nothing.
    book_.erase(std::remove_if(book_.begin(), book_.end(), [id](const Watcher &w) { return w.id == id; }),
                book_.end());
}

Spectators::Watcher *Spectators::find(const void *id)
{
    for (Watcher &w : book_)
        if (w.id == id)
            return &w;
    return nullptr;
}

bool Spectators::has(const void *id) const
{
    return std::any_of(book_.begin(), book_.end(), [id](const Watcher &w) { return w.id == id; });
}

bool Spectators::behind(uint32_t confirmed) const
{
    return std::any_of(book_.begin(), book_.end(), [confirmed](const Watcher &w) { return w.acked < confirmed; });
}

bool Spectators::acknowledged(const void *id, uint32_t ack, uint32_t confirmed, long now)
{
    Watcher *w = find(id);
    // An ack beyond confirmed is ignored whole: it does not even count as hearing from the
    // spectator. An older or equal ack still refreshes heard_at.
    if (!w || ack > confirmed)
        return false;
    w->heard_at = now;
    if (ack > w->acked) {
        w->acked = ack;
        // Keeps sent from lagging acked. If a resend rewound sent to 100 and ack 150 arrives, sent
        // becomes 150, so due does not send again what the spectator holds.
        w->sent = std::max(w->sent, ack);
        w->moved_at = now;
    }
    return true;
}

std::vector<Lapse> Spectators::lapsed(uint32_t confirmed, long now)
{
    std::vector<Lapse> lapses;
    for (Watcher &w : book_) {
        // While nothing is owed, moved_at keeps pace, so the resend timer in due does not count
        // that idle time.
        if (w.acked >= confirmed)
            w.moved_at = now;   // holds everything: nothing is owed
        // A silent spectator is reported as silent and is not checked for stalling.
        if (now - w.heard_at > WATCH_SILENT_MS) {
            lapses.push_back({w.id, true});
        } else if (now - w.looked_at >= WATCH_STALL_MS / 2) {
            if (w.acked < w.owed)
                lapses.push_back({w.id, false});
            w.owed = w.most_sent;
            w.looked_at = now;
        }
    }
    // Removal comes after the loop, because erasing inside the range-for would invalidate its
    // iterators.
    for (const Lapse &l : lapses)
        remove(l.id);
    return lapses;
}

bool Spectators::time_to_send(const Watcher &w, uint32_t steps, long now)
{
    if (w.sent_at < 0)
        return true;
    // min keeps the subtraction from wrapping. With 120 steps and sent 100, waiting is 20, so the
    // pace is every 20 ms. With waiting 5, it is every 100 ms.
    uint32_t waiting = steps - std::min(w.sent, steps);
    return now - w.sent_at >= (waiting >= WATCH_ALONG_STEPS ? WATCH_SEND_EVERY_MS : WATCH_ALONG_EVERY_MS);
}

std::vector<HistoryBatch> Spectators::due(const void *id, const WatchHistory &history, uint32_t seed, long now)
{
    std::vector<HistoryBatch> batches;
    Watcher *w = find(id);
    if (!w || !time_to_send(*w, history.steps(), now))
        return batches;
    w->sent_at = now;
    // Goes back to acked only when steps are out, and neither an ack nor a resend has come for
    // WATCH_RESEND_MS.
    if (w->sent > w->acked && now - std::max(w->moved_at, w->resent_at) >= WATCH_RESEND_MS) {
        w->sent = w->acked;   // lost on the way, or the spectator is slow: again from what it holds
        w->resent_at = now;
    }
    uint32_t from = std::min(w->sent, history.steps());
    // Stops after WATCH_BATCHES batches, at the end of the history, or once WATCH_WINDOW_RUNS runs
    // lie between acked and from.
    while ((int)batches.size() < WATCH_BATCHES && from < history.steps() &&
           history.runs_between(w->acked, from) < WATCH_WINDOW_RUNS) {
        batches.push_back(history.batch(from, seed));
        for (int i = 0; i < batches.back().count; i++)
            from += batches.back().runs[i].steps;
    }
    w->sent = from;
    w->most_sent = std::max(w->most_sent, from);
    // This batch goes only when nothing else went this time, at most every WATCH_IDLE_EVERY_MS.
    // sent_at was already updated above either way.
    if (batches.empty() && (w->idle_at < 0 || now - w->idle_at >= WATCH_IDLE_EVERY_MS)) {
        batches.push_back(history.batch(from, seed));
        w->idle_at = now;
    }
    return batches;
}
