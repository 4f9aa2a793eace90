// The thread that keeps a link serviced for the length of a game of two machines,
// a player's (net/net_play) or a spectator's (net/watch_play): every LOOK_EVERY it
// services the link and calls its owner's look, under the one lock that guards
// everything the owner shares with the game's threads (the timer thread asks for
// steps, main for the end). At the end it stops and says goodbye, GOODBYE_MS at most.
#ifndef NET_LINK_THREAD_H
#define NET_LINK_THREAD_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "net/link.h"

// The thread looks at the network this often.
const std::chrono::milliseconds LOOK_EVERY(2);
// How long the goodbye may take at the end.
const int GOODBYE_MS = 300;

class LinkThread {
public:
    using Clock = std::chrono::steady_clock;
    // Starts the thread on link (owned by the caller, which outlives the thread);
    // look runs after each service, under lock().
    LinkThread(NetLink *link, std::function<void(Clock::time_point now)> look);
    // Stops the thread when stop() was not called.
    ~LinkThread();

    // Stops the thread and says goodbye to the other side. Called once, by the owner,
    // before anything look reads goes.
    void stop(void);
    // The lock of everything the link and the owner share.
    std::mutex &lock(void) { return mutex_; }

private:
    void run(void);

    NetLink *link_;
    std::function<void(Clock::time_point)> look_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

#endif
