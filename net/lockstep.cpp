// Lockstep of two games' records; see lockstep.h.
#include "net/lockstep.h"

#include <algorithm>
#include <iterator>

// Checksums kept for comparison, in stage ticks: far more than the two games can
// be apart (a game runs at most delay steps ahead of the other).
static const uint32_t KEPT_TICKS = 64;

// The slots of a ring for a delay: the step running lies at most delay + 1 behind
// the newest local record, and the window reaches delay + 1 beyond it, so 2 delay + 2
// steps are in use at once; twice that leaves room for acknowledgements that lag.
static size_t ring_for(uint32_t delay)
{
    return 4 * (size_t)delay + 8;
}

Lockstep::Lockstep(int delay_steps)
    : delay_((uint32_t)std::max(delay_steps, 0)),
      local_(ring_for(delay_), 0),
      remote_(ring_for(delay_), 0),
      local_count_(delay_),
      remote_count_(delay_),
      acked_(delay_)
{
}

void Lockstep::push_local(uint16_t record)
{
    local_[local_count_ % local_.size()] = record;
    local_count_++;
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

bool Lockstep::receive(const InputBatch &batch)
{
    uint32_t newest_tick = local_sums_.empty() ? 0 : local_sums_.rbegin()->first;
    if (batch.ack > local_count_ || batch.first > remote_count_)
        return false;
    if (batch.has_checksum && batch.tick > newest_tick + KEPT_TICKS)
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
