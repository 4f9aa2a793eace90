// A game of two machines; see net_play.h.
#include "net/net_play.h"

#include <algorithm>
#include <chrono>

#include "net/input_delay.h"

// The thread looks at the network this often, and sends this game's batch this
// often: what changed since the last, and a heartbeat when nothing did, which
// carries the steps on and repeats what a lost batch carried.
static const std::chrono::milliseconds LOOK_EVERY(2);
// After a desync, how long the checksum where the games parted keeps going out
// before the goodbye, so that the other game sees the same tick.
static const std::chrono::milliseconds DESYNC_TOLD(100);
// How long the goodbye may take at the end.
static const int QUIT_MS = 300;
// At the end, how long spectators may take to get the last steps before the goodbye.
static const std::chrono::milliseconds SPECTATORS_FLUSH(300);

NetPlay::NetPlay(std::unique_ptr<NetLink> link) : link_(std::move(link))
{
    thread_ = std::thread([this] { run(); });
}

NetPlay::~NetPlay()
{
    std::string line;
    if (ended(&line) == NetEnd::DESYNC)
        std::this_thread::sleep_for(DESYNC_TOLD);   // the other game sees where they parted
    auto until = std::chrono::steady_clock::now() + SPECTATORS_FLUSH;
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!link_->spectators_behind(history_.steps()))
                break;
        }
        std::this_thread::sleep_for(LOOK_EVERY);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    link_->close(QUIT_MS);
}

void NetPlay::run(void)
{
    auto last_send = std::chrono::steady_clock::now(), last_look = last_send;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        link_->poll(0);
        take_messages();
        if (host_started_)
            link_->serve_spectators(history_, seed_);
        auto now = std::chrono::steady_clock::now();
        if (host_started_ && now - last_look >= std::chrono::milliseconds(DELAY_LOOK_EVERY_MS)) {
            look_at_delay();
            last_look = now;
        }
        bool due = now - last_send >= std::chrono::milliseconds(send_every_ms((int)lockstep_.delay_at(asked_)));
        if (due && end_ != NetEnd::GONE && lockstep_.local_steps() > lockstep_.start_delay()) {
            Message batch;
            batch.type = MessageType::INPUTS;
            batch.inputs = lockstep_.outgoing();
            drop_told_checksum(&batch.inputs);
            link_->send(batch);
            last_send = now;
        }
        wake_.wait_for(lock, LOOK_EVERY, [this] { return stop_; });
    }
}

// Leaves out of batch a checksum already sent once: a checksum goes once a stage
// tick, not once a batch (a lost one leaves that tick uncompared, and the next
// tick's is compared). After a desync, the tick where the games parted goes every time.
void NetPlay::drop_told_checksum(InputBatch *batch)
{
    if (!batch->has_checksum || lockstep_.desync_tick() >= 0)
        return;
    if (told_tick_ >= 0 && batch->tick == (uint32_t)told_tick_)
        batch->has_checksum = false;
    told_tick_ = batch->tick;
}

// Host: a look at the round trip, and a change of the delay when the link asks for
// one (never while the last change is still moving it).
void NetPlay::look_at_delay(void)
{
    if (end_ != NetEnd::NONE || asked_ < lockstep_.change_done())
        return;
    int in_use = (int)lockstep_.delay_wanted();
    int wanted = delay_after_look(in_use, link_->round_trip_ms(), &looks_lower_);
    if (wanted != in_use)
        ask_delay_locked(wanted);
}

void NetPlay::ask_delay(int delay_steps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ask_delay_locked(delay_steps);
}

// Host, under the lock: names the step a change starts from, and tells the joiner.
void NetPlay::ask_delay_locked(int delay_steps)
{
    uint32_t from = delay_change_step(asked_, (int)lockstep_.delay_at(asked_));
    change_delay(from, delay_steps);
    link_->send(delay_message(from, delay_steps));
}

// Both: the delay moves to delay_steps from step from, and the player is told.
void NetPlay::change_delay(uint32_t from, int delay_steps)
{
    if (!lockstep_.change_delay(from, delay_steps))
        return;
    notices_.push_back("input delay now " + std::to_string(delay_steps * 10) + " ms from step " +
                       std::to_string(from) + " (round trip " + std::to_string(link_->round_trip_ms()) + " ms)");
}

// Takes what the link brought in, and sees whether the game of two ends.
void NetPlay::take_messages(void)
{
    Message message;
    while (link_->next(&message)) {
        if (message.type == MessageType::START && !link_->hosting() && !start_came_) {
            start_came_ = true;
            seed_ = message.seed;
            lockstep_ = Lockstep(message.delay_steps);
        } else if (message.type == MessageType::DELAY && !link_->hosting() && start_came_) {
            change_delay(message.step, message.delay_steps);
        } else if (message.type != MessageType::INPUTS || !lockstep_.receive(message.inputs)) {
            // the host's first batches may overtake its start, with its delay: they come again
            refused_batches_ += message.type == MessageType::INPUTS && !link_->hosting() && !start_came_ ? 0 : 1;
        }
    }
    if (end_ != NetEnd::NONE)
        return;
    if (lockstep_.desync_tick() >= 0) {
        end_ = NetEnd::DESYNC;
        end_line_ = "the two games parted at stage tick " + std::to_string(lockstep_.desync_tick());
    } else if (link_->state() != LinkState::READY && held_) {
        end_ = NetEnd::GONE;
        end_line_ = link_->reason();
    }
}

void NetPlay::send_start(uint32_t seed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lockstep_ = Lockstep(input_delay_steps(link_->round_trip_ms()));
    seed_ = seed;
    host_started_ = true;
    link_->send(start_message(seed, (int)lockstep_.start_delay()));
}

int NetPlay::delay_steps(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return (int)lockstep_.delay_at(asked_);
}

uint32_t NetPlay::delay_at(uint32_t step)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lockstep_.delay_at(step);
}

uint32_t NetPlay::round_trip_ms(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return link_->round_trip_ms();
}

bool NetPlay::started(uint32_t *seed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    *seed = seed_;
    return start_came_;
}

void NetPlay::push_local(uint16_t record)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lockstep_.push_local(record);
    }
}

bool NetPlay::step(uint32_t step, uint16_t *local, uint16_t *remote)
{
    std::lock_guard<std::mutex> lock(mutex_);
    asked_ = std::max(asked_, step);
    held_ = !lockstep_.ready(step);
    if (held_)
        return false;
    *local = lockstep_.local(step);
    *remote = lockstep_.remote(step);
    // The host plays player one. A step with no callback due is never asked for: its
    // records are never read, and it takes those of the step after it.
    while (host_started_ && history_.steps() <= step)
        history_.append(*local, *remote);
    return true;
}

void NetPlay::checksum(uint32_t tick, uint32_t sum)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lockstep_.local_checksum(tick, sum);
}

bool NetPlay::next_notice(std::string *line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (notices_.empty())
        return link_->next_notice(line);
    *line = notices_.front();
    notices_.pop_front();
    return true;
}

NetEnd NetPlay::ended(std::string *line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    *line = end_line_;
    return end_;
}

int NetPlay::spectators(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return link_->spectators();
}

long NetPlay::garbage(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return link_->garbage() + refused_batches_;
}

long NetPlay::records_dropped(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lockstep_.dropped_records();
}
