// A game of two machines; see net_play.h.
#include "net/net_play.h"

#include <algorithm>

#include "net/input_delay.h"

using Clock = LinkThread::Clock;

// After a desync, how long the checksum where the games parted keeps going out
// before the goodbye, so that the other game sees the same tick.
static const std::chrono::milliseconds DESYNC_TOLD(100);
// At the end, how long spectators may take to get the last steps before the goodbye.
static const std::chrono::milliseconds SPECTATORS_FLUSH(300);

NetPlay::NetPlay(std::unique_ptr<NetLink> link)
    : link_(std::move(link)), last_send_(Clock::now()), last_look_(last_send_),
      thread_(link_.get(), [this](Clock::time_point now) { look(now); })
{
}

NetPlay::~NetPlay()
{
    std::string line;
    if (ended(&line) == NetEnd::DESYNC)
        std::this_thread::sleep_for(DESYNC_TOLD);   // the other game sees where they parted
    auto until = Clock::now() + SPECTATORS_FLUSH;
    while (Clock::now() < until) {
        {
            std::lock_guard<std::mutex> lock(thread_.lock());
            if (!link_->spectators_behind(history_.steps()))
                break;
        }
        std::this_thread::sleep_for(LOOK_EVERY);
    }
    thread_.stop();
}

// The link thread's look, under the lock: what came in, the spectators, the delay, the batch.
void NetPlay::look(Clock::time_point now)
{
    take_messages();
    if (host_started_)
        link_->serve_spectators(history_, seed_);
    if (host_started_ && now - last_look_ >= std::chrono::milliseconds(DELAY_LOOK_EVERY_MS)) {
        look_at_delay();
        last_look_ = now;
    }
    if (now - last_send_ >= std::chrono::milliseconds(send_every_ms((int)lockstep_.delay_at(asked_))) &&
        end_ != NetEnd::GONE && lockstep_.local_steps() > lockstep_.start_delay()) {
        send_batch();
        last_send_ = now;
    }
}

// Sends this game's batch: what changed since the last, and a heartbeat when nothing
// did, which carries the steps on and repeats what a lost batch carried.
void NetPlay::send_batch(void)
{
    Message batch;
    batch.type = MessageType::INPUTS;
    batch.inputs = lockstep_.outgoing();
    drop_told_checksum(&batch.inputs);
    link_->send(batch);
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
// one (never while the last change is still moving it, on this game or in what the
// joiner has sent).
void NetPlay::look_at_delay(void)
{
    if (end_ != NetEnd::NONE || std::min(asked_, lockstep_.remote_steps()) < lockstep_.change_done())
        return;
    int in_use = (int)lockstep_.delay_wanted();
    int wanted = delay_after_look(in_use, link_->round_trip_ms(), &looks_lower_);
    if (wanted != in_use)
        ask_delay_locked(wanted);
}

void NetPlay::ask_delay(int delay_steps)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    ask_delay_locked(delay_steps);
}

// Host, under the lock: names the step a change starts from, counted from the newest
// step asked (or, when the game waits, the first step it lacks the joiner's record of,
// which the joiner has sampled), and tells the joiner.
void NetPlay::ask_delay_locked(int delay_steps)
{
    uint32_t from = delay_change_step(std::min(asked_, lockstep_.remote_steps()), (int)lockstep_.delay_wanted());
    if (!lockstep_.change_delay(from, delay_steps))
        return;
    named_done_ = lockstep_.change_done();
    link_->send(delay_message(from, delay_steps));
    notices_.push_back("input delay now " + std::to_string(delay_steps * 10) + " ms from step " +
                       std::to_string(from) + " (round trip " + std::to_string(link_->round_trip_ms()) + " ms)");
}

// Joiner: why a change from step `from` cannot come from the host, or "": the host
// names a step the start's delay or the last change's end (as it named it) and two
// delays and one character update ahead, counted from a step it holds this game's
// record of.
std::string NetPlay::check_change(uint32_t from) const
{
    uint32_t earliest = delay_change_step(named_done_, (int)lockstep_.delay_wanted());
    uint32_t latest = delay_change_step(lockstep_.local_steps(), (int)lockstep_.delay_wanted());
    if (from >= earliest && from <= latest)
        return "";
    return "DELAY for step " + std::to_string(from) + ", where a change may name steps " +
           std::to_string(earliest) + " to " + std::to_string(latest);
}

// Joiner: a change of the delay from the host. One that came after its step had passed
// moves the delay from the newest step this game asked for, one step a step as ever
// (which records the steps use never depends on it), and says so.
void NetPlay::take_delay(const Message &message)
{
    std::string fault = check_change(message.step);
    if (!fault.empty()) {
        link_->out_of_place(fault);
        return;
    }
    uint32_t before = lockstep_.delay_wanted(), to = message.delay_steps;
    uint32_t from = std::max(message.step, asked_);
    lockstep_.change_delay(from, (int)to);
    named_done_ = message.step + (to > before ? to - before : before - to);
    std::string late = from > message.step ? ", " + std::to_string(from - message.step) +
                                                 " steps after the host's (the change came late)"
                                           : "";
    notices_.push_back("input delay now " + std::to_string(message.delay_steps * 10) + " ms from step " +
                       std::to_string(from) + late + " (round trip " + std::to_string(link_->round_trip_ms()) + " ms)");
}

// Takes one message from the other game, or drops it as out of place.
void NetPlay::take(const Message &message)
{
    bool host = link_->hosting();
    if (message.type == MessageType::START && !host && !start_came_) {
        start_came_ = true;
        seed_ = message.seed;
        assist_ = message.assist;
        lockstep_ = Lockstep(message.delay_steps);
    } else if (message.type == MessageType::START) {
        link_->out_of_place(host ? "START from the joiner" : "START once the game had started");
    } else if (message.type == MessageType::DELAY && (host || !start_came_)) {
        link_->out_of_place(host ? "DELAY from the joiner" : "DELAY before the start");
    } else if (message.type == MessageType::DELAY) {
        take_delay(message);
    } else if (message.type != MessageType::INPUTS) {
        link_->out_of_place("a spectator's message from the other player");
    } else if (const char *why = lockstep_.refusal(message.inputs)) {
        // the host's first batches may overtake its start, with its delay: they come again
        if (host || start_came_)
            link_->out_of_place(std::string("INPUTS ") + why);
    } else {
        lockstep_.receive(message.inputs);
    }
}

// Takes what the link brought in, and sees whether the game of two ends.
void NetPlay::take_messages(void)
{
    Message message;
    while (link_->next(&message))
        take(message);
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

void NetPlay::send_start(uint32_t seed, bool assist)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    lockstep_ = Lockstep(input_delay_steps(link_->round_trip_ms()));
    seed_ = seed;
    assist_ = assist;
    history_.set_assist(assist);
    host_started_ = true;
    link_->send(start_message(seed, (int)lockstep_.start_delay(), assist));
}

int NetPlay::delay_steps(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return (int)lockstep_.delay_at(asked_);
}

uint32_t NetPlay::delay_at(uint32_t step)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return lockstep_.delay_at(step);
}

uint32_t NetPlay::round_trip_ms(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->round_trip_ms();
}

bool NetPlay::started(uint32_t *seed, bool *assist)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    *seed = seed_;
    if (assist)
        *assist = assist_;
    return start_came_;
}

void NetPlay::push_local(uint16_t record)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    lockstep_.push_local(record);
}

uint32_t NetPlay::sample_until(uint32_t step)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return lockstep_.sample_until(step);
}

bool NetPlay::step(uint32_t step, uint16_t *local, uint16_t *remote)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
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
    std::lock_guard<std::mutex> lock(thread_.lock());
    lockstep_.local_checksum(tick, sum);
}

bool NetPlay::next_notice(std::string *line)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    if (notices_.empty())
        return link_->next_notice(line);
    *line = notices_.front();
    notices_.pop_front();
    return true;
}

NetEnd NetPlay::ended(std::string *line)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    *line = end_line_;
    return end_;
}

int NetPlay::spectators(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->spectators();
}

long NetPlay::garbage(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->garbage();
}

long NetPlay::records_dropped(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return lockstep_.dropped_records();
}
