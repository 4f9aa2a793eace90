// A host, a joiner and a spectator of one game in one process, as the game's threads
// use them: each player's steps on a thread of its own, as the timer thread asks
// them (in virtual time: a step as soon as its records are in), main looking at the
// end, the lines, the delay and the spectators meanwhile, each link on its own
// thread. Built with ThreadSanitizer (label tsan): whatever two threads share
// without its lock fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net/net_play.h"
#include "net/watch_play.h"
#include "support/net_links.h"

namespace {

using namespace netlinks;

const uint32_t STEPS = 500;

// A stand-in game's timer thread: it asks every step in turn, samples its player's
// records as the game's source does, folds both records into its state and checks
// every ten steps; *state and *trace are its own until it ends.
void play_steps(NetPlay *play, bool host, const std::atomic<bool> *stop, std::atomic<int> *done, uint32_t *state,
                std::string *trace)
{
    uint32_t sampled = (uint32_t)play->delay_steps();
    for (uint32_t step = 0; step < STEPS && !*stop;) {
        for (uint32_t until = play->sample_until(step); sampled < until; sampled++)
            play->push_local((uint16_t)((sampled * (host ? 7 : 13)) & 0x3ff));
        uint16_t mine = 0, theirs = 0;
        if (!play->step(step, &mine, &theirs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        *state = *state * 31 + (host ? mine * 7 + theirs : theirs * 7 + mine);
        *trace += std::to_string(step) + " ";
        if (++step % 10 == 0)
            play->checksum(step / 10, *state);
    }
    ++*done;
}

TEST(NetThreads, AHostAJoinerAndASpectatorPlayBriefly)
{
    std::unique_ptr<NetLink> host_link = make_host(), joiner_link;
    uint16_t port = host_link->port();
    greet_pair(&host_link, &joiner_link, port);
    NetPlay host(std::move(host_link)), joiner(std::move(joiner_link));
    WatchPlay spectator(make_spectator(port));
    host.send_start(0x5eed);
    uint32_t seed = 0;
    Clock::time_point start = Clock::now();
    while (!joiner.started(&seed) && ms_since(start) < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(joiner.started(&seed));

    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    uint32_t host_state = 1, joiner_state = 1;
    std::string host_trace, joiner_trace;
    std::thread host_timer(play_steps, &host, true, &stop, &done, &host_state, &host_trace);
    std::thread joiner_timer(play_steps, &joiner, false, &stop, &done, &joiner_state, &joiner_trace);
    host.ask_delay(INPUT_DELAY_STEPS + 4);   // both move to it, on their threads
    int changes = 0;
    std::string line;
    while ((done < 2 || spectator.confirmed() < STEPS) && ms_since(start) < 60000) {
        EXPECT_EQ(host.ended(&line), NetEnd::NONE) << line;
        EXPECT_EQ(joiner.ended(&line), NetEnd::NONE) << line;
        while (host.next_notice(&line) || joiner.next_notice(&line))
            changes += line.find("input delay now 140 ms from step ") == 0;
        EXPECT_LE(host.spectators(), 1);
        EXPECT_GE(joiner.delay_steps(), INPUT_DELAY_STEPS);   // as the frames' note reads it
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    host_timer.join();
    joiner_timer.join();
    EXPECT_EQ(changes, 2) << "the host and the joiner did not both move the delay";
    EXPECT_GE(spectator.confirmed(), STEPS);
    EXPECT_EQ(host_trace, joiner_trace);
    EXPECT_EQ(host_state, joiner_state);
    EXPECT_EQ(host.records_dropped() + joiner.records_dropped(), 0);
    EXPECT_EQ(host.garbage() + joiner.garbage() + spectator.garbage(), 0);
}

}   // namespace
