// Lockstep of two games' records; see lockstep.h.
#include "net/lockstep.h"

#include <algorithm>
#include <iterator>

// Checksums kept for comparison, in stage ticks: far more than the two games can
// be apart (a game runs at most delay steps ahead of the other).
static const uint32_t KEPT_TICKS = 64;

// The slots of a ring: the step running lies at most delay + 1 behind the newest
// local record, and the window reaches the longest delay + 1 beyond it, so at most
// 2 MAX_DELAY_STEPS + 2 steps are in use at once; twice that leaves room for
// acknowledgements that lag.
static const size_t RING_STEPS = 4 * (size_t)MAX_DELAY_STEPS + 8;

Lockstep::Lockstep(int delay_steps)
    : local_(RING_STEPS, 0),
      remote_(RING_STEPS, 0)
{
    start_ = before_ = to_ = (uint32_t)std::clamp(delay_steps, 0, MAX_DELAY_STEPS);
    local_count_ = remote_count_ = acked_ = start_;
}

bool Lockstep::change_delay(uint32_t from, int delay_steps)
{
    if (from < from_)
        return false;
    before_ = delay_at(from);
    from_ = from;
    to_ = (uint32_t)std::clamp(delay_steps, MIN_DELAY_STEPS, MAX_DELAY_STEPS);
    return true;
}

uint32_t Lockstep::delay_at(uint32_t step) const
{
    uint32_t moved = step > from_ ? step - from_ : 0;
    if (to_ >= before_)
        return before_ + std::min(moved, to_ - before_);
    return before_ - std::min(moved, before_ - to_);
}

uint32_t Lockstep::change_done(void) const
{
    return from_ + (to_ > before_ ? to_ - before_ : before_ - to_);
}

void Lockstep::push_local(uint16_t record)
{
    local_[local_count_ % local_.size()] = record;
    local_count_++;
}

uint32_t Lockstep::sample_until(uint32_t step) const
{
    uint32_t from = std::min(step, remote_count_);
    return from + delay_at(from) + 1;
}

bool Lockstep::ready(uint32_t step) const
{
    return step < local_count_ && step < remote_count_;
}

InputBatch Lockstep::outgoing(void) const
{
    InputBatch batch;
    batch.ack = remote_count_;
    // Records the ring no longer holds are not sent: a game in step acknowledged them.
    uint32_t oldest = local_count_ - std::min<uint32_t>(local_count_, (uint32_t)local_.size());
    batch.first = std::max(acked_, oldest);
    batch.count = (uint8_t)std::min<uint32_t>(local_count_ - batch.first, (uint32_t)MAX_RECORDS);
    for (uint32_t i = 0; i < batch.count; i++)
        batch.records[i] = local(batch.first + i);
    auto sum = local_sums_.empty() ? local_sums_.end() : std::prev(local_sums_.end());
    if (desync_tick_ >= 0 && local_sums_.count((uint32_t)desync_tick_))
        sum = local_sums_.find((uint32_t)desync_tick_);   // so the other game sees it too
    if (sum != local_sums_.end()) {
        batch.has_checksum = true;
        batch.tick = sum->first;
        batch.checksum = sum->second;
    }
    return batch;
}

const char *Lockstep::refusal(const InputBatch &batch) const
{
    uint32_t newest_tick = local_sums_.empty() ? 0 : local_sums_.rbegin()->first;
    if (batch.ack > local_count_)
        return "acknowledging records never sent";
    if (batch.first > remote_count_)
        return "leaving a gap of steps";
    if (batch.has_checksum && batch.tick > newest_tick + KEPT_TICKS)
        return "with a checksum of a stage tick far ahead";
    return nullptr;
}

bool Lockstep::receive(const InputBatch &batch)
{
    if (refusal(batch))
        return false;
    acked_ = std::max(acked_, batch.ack);
    uint32_t end = batch.first + batch.count;
    if (end > window_end()) {
        dropped_records_ += end - std::max(window_end(), batch.first);
        end = window_end();
    }
    for (; remote_count_ < end; remote_count_++)
        remote_[remote_count_ % remote_.size()] = batch.records[remote_count_ - batch.first];
    if (batch.has_checksum && !remote_sums_.count(batch.tick)) {
        remote_sums_[batch.tick] = batch.checksum;
        compare(batch.tick);
        while (remote_sums_.size() > KEPT_TICKS)
            remote_sums_.erase(remote_sums_.begin());
    }
    return true;
}

void Lockstep::local_checksum(uint32_t tick, uint32_t checksum)
{
    local_sums_[tick] = checksum;
    compare(tick);
    while (local_sums_.size() > KEPT_TICKS)
        local_sums_.erase(local_sums_.begin());
}

void Lockstep::compare(uint32_t tick)
{
    auto mine = local_sums_.find(tick);
    auto theirs = remote_sums_.find(tick);
    if (mine == local_sums_.end() || theirs == remote_sums_.end() || mine->second == theirs->second)
        return;
    if (desync_tick_ < 0 || (long)tick < desync_tick_)
        desync_tick_ = tick;
}
