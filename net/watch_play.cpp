// A spectator's side of a game of two machines; see watch_play.h.
#include "net/watch_play.h"

using Clock = LinkThread::Clock;

// last_ack_ starts now, so the first WATCHED waits the idle interval. thread_ is the last member
// built, so look finds everything else ready.
WatchPlay::WatchPlay(std::unique_ptr<NetLink> link)
    : link_(std::move(link)), last_ack_(Clock::now()),
      thread_(link_.get(), [this](Clock::time_point now) { look(now); })
{
}

WatchPlay::~WatchPlay()
{
    // The thread must stop before the members look uses are destroyed.
    thread_.stop();
}

bool watched_due(long since_ms, uint32_t moved)
{
    // Steps taken since the last word cut the wait from 200 ms to 20 ms. For example, since 50
    // with moved 0 gives false, and since 50 with moved 3 gives true.
    return since_ms >= (moved > 0 ? WATCHED_EVERY_MS : WATCHED_IDLE_EVERY_MS);
}

// The link thread's look, under the lock: what came in, and how far this spectator holds.
void WatchPlay::look(Clock::time_point now)
{
    take_messages();
    long since_ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(now - last_ack_).count();
    // The history only grows, so steps() - told_ cannot wrap.
    if (watched_due(since_ms, history_.steps() - told_)) {   // before the game too: the host hears it
        told_ = history_.steps();
        link_->send(watched_message(told_));
        last_ack_ = now;
    }
}

// Takes the host's batches into the history.
void WatchPlay::take_messages(void)
{
    Message message;
    while (link_->next(&message)) {
        const HistoryBatch &batch = message.history;
        // Once started, any batch whose seed or assist differs from the first is reported and
        // skipped.
        if (started_ && (batch.seed != seed_ || batch.assist != assist_)) {
            link_->out_of_place(batch.seed != seed_ ? "HISTORY of another game (seed " + std::to_string(batch.seed) +
                                                          ", not " + std::to_string(seed_) + ")"
                                                    : std::string("HISTORY of another game (the assist changed)"));
            continue;
        }
        // The first batch taken, empty or not, fixes seed and assist.
        if (!started_) {
            started_ = true;
            seed_ = batch.seed;
            assist_ = batch.assist;
        }
        // A batch starting beyond what is held is a gap and is dropped silently. Any other refusal
        // (records too wide, beyond MAX_STEP) is reported.
        if (!history_.take(batch) && batch.first <= history_.steps())   // a gap: what is missing comes again
            link_->out_of_place("HISTORY that is no game's records");
    }
}

bool WatchPlay::started(uint32_t *seed, bool *assist)
{
    // Every reader takes the thread's lock, because look changes these members on the link thread.
    std::lock_guard<std::mutex> lock(thread_.lock());
    *seed = seed_;
    // assist may be null, and it is then not written.
    if (assist)
        *assist = assist_;
    return started_;
}

bool WatchPlay::step(uint32_t step, uint16_t *one, uint16_t *two)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return history_.at(step, one, two);
}

uint32_t WatchPlay::confirmed(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return history_.steps();
}

bool WatchPlay::gone(std::string *line)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    *line = link_->reason();
    // line is filled whether or not the link has ended.
    return link_->state() != LinkState::READY;
}

bool WatchPlay::dropped(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->was_dropped();
}

long WatchPlay::garbage(void)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->garbage();
}

bool WatchPlay::next_notice(std::string *line)
{
    std::lock_guard<std::mutex> lock(thread_.lock());
    return link_->next_notice(line);
}
