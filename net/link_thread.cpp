// The thread of a game of two machines' link; see link_thread.h.
#include "net/link_thread.h"

LinkThread::LinkThread(NetLink *link, std::function<void(Clock::time_point)> look)
    : link_(link), look_(std::move(look))
{
    thread_ = std::thread([this] { run(); });
}

LinkThread::~LinkThread()
{
    stop();
}

void LinkThread::stop(void)
{
    // A thread already joined is not joinable, so a second call, such as the destructor's after
    // stop(), returns here.
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // This runs after the join, so no poll runs alongside it.
    link_->close(GOODBYE_MS);
}

void LinkThread::run(void)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        link_->poll(0);
        look_(Clock::now());
        // The wait releases the lock, letting the owner take lock(); setting stop_ ends it before
        // LOOK_EVERY passes.
        wake_.wait_for(lock, LOOK_EVERY, [this] { return stop_; });
    }
}
