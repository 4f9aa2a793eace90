// A spectator's side of a game of two machines; see watch_play.h.
#include "net/watch_play.h"

#include <chrono>

// The thread looks at the network this often.
static const std::chrono::milliseconds LOOK_EVERY(2);
// How long the goodbye may take at the end.
static const int QUIT_MS = 200;

WatchPlay::WatchPlay(std::unique_ptr<NetLink> link) : link_(std::move(link))
{
    thread_ = std::thread([this] { run(); });
}

WatchPlay::~WatchPlay()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    link_->close(QUIT_MS);
}

bool watched_due(long since_ms, uint32_t moved)
{
    return since_ms >= (moved > 0 ? WATCHED_EVERY_MS : WATCHED_IDLE_EVERY_MS);
}

void WatchPlay::run(void)
{
    auto last_ack = std::chrono::steady_clock::now();
    uint32_t told = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        link_->poll(0);
        take_messages();
        auto now = std::chrono::steady_clock::now();
        long since_ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(now - last_ack).count();
        if (started_ && watched_due(since_ms, history_.steps() - told)) {
            told = history_.steps();
            link_->send(watched_message(told));
            last_ack = now;
        }
        wake_.wait_for(lock, LOOK_EVERY, [this] { return stop_; });
    }
}

// Takes the host's batches into the history.
void WatchPlay::take_messages(void)
{
    Message message;
    while (link_->next(&message)) {
        const HistoryBatch &batch = message.history;
        if (message.type != MessageType::HISTORY || (started_ && batch.seed != seed_)) {
            refused_batches_++;
            continue;
        }
        if (!started_) {
            started_ = true;
            seed_ = batch.seed;
        }
        if (!history_.take(batch))
            refused_batches_ += batch.first > history_.steps() ? 0 : 1;   // a gap: what is missing comes again
    }
}

bool WatchPlay::started(uint32_t *seed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    *seed = seed_;
    return started_;
}

bool WatchPlay::step(uint32_t step, uint16_t *one, uint16_t *two)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return history_.at(step, one, two);
}

uint32_t WatchPlay::confirmed(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return history_.steps();
}

bool WatchPlay::gone(std::string *line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    *line = link_->reason();
    return link_->state() != LinkState::READY;
}

bool WatchPlay::dropped(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return link_->was_dropped();
}

long WatchPlay::garbage(void)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return link_->garbage() + refused_batches_;
}
