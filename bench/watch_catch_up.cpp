// How long a spectator takes to receive a whole game it joins late: a host on
// 127.0.0.1 holds the players' records of a game of MINUTES minutes (5 by default)
// in which each player's keys change about seven times a second, and a spectator
// joins it; prints the runs the host keeps, and the real time from the spectator's
// first knock to holding every step. (Running the steps costs far less: see
// docs/measurements.md, "A spectator".)
//
//   build/test/bench/watch_catch_up [MINUTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "net/link.h"
#include "net/watch_history.h"
#include "net/watch_play.h"

// A fight's records: each player's keys change about seven times a second.
static WatchHistory fight(uint32_t steps)
{
    std::mt19937 random(7);
    WatchHistory history;
    uint16_t one = 0, two = 0;
    for (uint32_t s = 0; s < steps; s++) {
        if (random() % 14 == 0)
            one = (uint16_t)(random() & 0x7f);
        if (random() % 14 == 0)
            two = (uint16_t)(random() & 0x7f);
        history.append(one, two);
    }
    return history;
}

int main(int argc, char **argv)
{
    int minutes = argc > 1 ? atoi(argv[1]) : 5;
    if (minutes < 1 || minutes > 600) {
        fprintf(stderr, "usage: watch_catch_up [MINUTES from 1 to 600]\n");
        return 2;
    }
    const std::string version = "bench";
    WatchHistory history = fight((uint32_t)minutes * 6000);
    std::string error;
    std::unique_ptr<NetLink> host = NetLink::host(0, version, &error);
    if (!host) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<NetLink> link = NetLink::watch("127.0.0.1", host->port(), version, &error);
    while (link && link->poll(0) == LinkState::WAITING &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        host->poll(1);
    if (!link || link->state() != LinkState::READY) {
        fprintf(stderr, "the spectator was not greeted\n");
        return 1;
    }
    WatchPlay watch(std::move(link));
    while (watch.confirmed() < history.steps() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        host->poll(1);
        host->serve_spectators(history, 7);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%d minutes: %u steps in %zu runs; the spectator held them all %.3f s after its knock\n", minutes,
           history.steps(), history.runs(), seconds);
    return watch.confirmed() == history.steps() ? 0 : 1;
}
