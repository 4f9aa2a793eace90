// Lockstep of two games' records; see lockstep.h.
#include "net/lockstep.h"

#include <algorithm>
#include <iterator>

// Checksums kept for comparison, in stage ticks: far more than the two games can
// be apart (a game runs at most delay steps ahead of the other).
static const uint32_t KEPT_TICKS = 64;

Lockstep::Lockstep(int delay_steps)
    : local_(delay_steps, 0), remote_(delay_steps, 0), acked_(delay_steps)
{
}

void Lockstep::push_local(uint16_t record)
{
    local_.push_back(record);
}

bool Lockstep::ready(uint32_t step) const
{
    return step < local_.size() && step < remote_.size();
}

InputBatch Lockstep::outgoing(void) const
{
    InputBatch batch;
    batch.ack = (uint32_t)remote_.size();
    batch.first = acked_;
    size_t unacked = local_.size() - acked_;
    batch.count = (uint8_t)std::min(unacked, (size_t)MAX_RECORDS);
    std::copy_n(local_.begin() + acked_, batch.count, batch.records);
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
    if (batch.ack > local_.size() || batch.first > remote_.size())
        return false;
    if (batch.has_checksum && batch.tick > newest_tick + KEPT_TICKS)
        return false;
    acked_ = std::max(acked_, batch.ack);
    for (uint32_t step = remote_.size(); step < batch.first + batch.count; step++)
        remote_.push_back(batch.records[step - batch.first]);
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
