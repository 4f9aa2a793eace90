// The players' confirmed records as runs; see watch_history.h.
#include "net/watch_history.h"

#include <algorithm>

void WatchHistory::append(uint16_t one, uint16_t two, uint32_t count)
{
    while (count > 0) {
        const Run *last = runs_.empty() ? nullptr : &runs_.back();
        // A new run starts at steps_ when the records change or the last run is full. Runs
        // therefore stay contiguous and sorted by start.
        if (!last || last->one != one || last->two != two || last->steps == (uint32_t)MAX_HISTORY_RUN)
            runs_.push_back({steps_, 0, one, two});
        // With MAX_HISTORY_RUN M, appending M+5 equal steps to an empty history gives two runs, of
        // M steps and 5 steps.
        uint32_t added = std::min(count, (uint32_t)MAX_HISTORY_RUN - runs_.back().steps);
        runs_.back().steps += added;
        steps_ += added;
        count -= added;
    }
}

size_t WatchHistory::run_of(uint32_t step) const
{
    // upper_bound finds the first run starting after step, and the run before it holds step. This
    // needs step < steps_, so runs_ is not empty.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), step,
                                  [](uint32_t s, const Run &run) { return s < run.start; });
    return (size_t)(after - runs_.begin()) - 1;
}

size_t WatchHistory::runs_between(uint32_t a, uint32_t b) const
{
    // A bound at or past steps_ counts as past the last run. With runs starting at 0, 10 and 20
    // and steps_ 30, runs_between(5, 25) is 2.
    size_t end = b >= steps_ ? runs_.size() : run_of(b);
    size_t start = a >= steps_ ? runs_.size() : run_of(a);
    return end > start ? end - start : 0;
}

bool WatchHistory::at(uint32_t step, uint16_t *one, uint16_t *two) const
{
    if (step >= steps_)
        return false;
    const Run &run = runs_[run_of(step)];
    *one = run.one;
    *two = run.two;
    return true;
}

HistoryBatch WatchHistory::batch(uint32_t from, uint32_t seed) const
{
    HistoryBatch b;
    b.seed = seed;
    b.assist = assist_;
    b.first = std::min(from, steps_);
    if (b.first >= steps_)
        return b;
    for (size_t i = run_of(b.first); i < runs_.size() && b.count < MAX_HISTORY_RUNS; i++) {
        const Run &run = runs_[i];
        // Only the first run is cut. For from 15 and a run of 8 steps starting at 10, 3 steps go.
        uint32_t skip = b.count == 0 ? b.first - run.start : 0;
        b.runs[b.count++] = {run.steps - skip, run.one, run.two};
    }
    return b;
}

bool WatchHistory::take(const HistoryBatch &b)
{
    // 64 bits, so the sum of the run lengths cannot wrap before the MAX_STEP test.
    uint64_t end = b.first;
    for (int i = 0; i < b.count; i++) {
        const HistoryRun &run = b.runs[i];
        // Every run is checked before any is appended, so a bad run rejects the whole batch.
        if (run.steps == 0 || run.steps > (uint32_t)MAX_HISTORY_RUN || run.one >> RECORD_BITS || run.two >> RECORD_BITS)
            return false;
        end += run.steps;
    }
    // A batch beginning past steps_ would leave a gap.
    if (b.first > steps_ || end > MAX_STEP)
        return false;
    uint32_t step = b.first;   // at most steps_: the batch begins within what is held
    for (int i = 0; i < b.count; i++) {
        // Steps already held are skipped. With steps_ 100 and a batch from 90 with runs of 5 and
        // 20, the first run ends at 95 and is skipped, and the second appends 15.
        step += b.runs[i].steps;
        if (step > steps_)
            append(b.runs[i].one, b.runs[i].two, step - steps_);
    }
    return true;
}
