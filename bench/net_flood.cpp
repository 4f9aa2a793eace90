// The memory a flood costs a host: a game joins the host on 127.0.0.1, greets, and
// then sends as fast as it can batches of records far ahead of the game (each batch
// starting where the last ended, or where the host's acknowledgement says it holds
// the records up to), as many as asked (1,000,000 by default). Prints
// the process's resident memory before and after, and what the host dropped.
//
//   build/test/bench/net_flood [DATAGRAMS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "net/link.h"
#include "net/net_play.h"

// The process's resident memory in kB, from /proc/self/status.
static long resident_kb(void)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

int main(int argc, char **argv)
{
    long datagrams = argc > 1 ? atol(argv[1]) : 1000000;
    std::string error;
    std::unique_ptr<NetLink> host = NetLink::host(0, "flood", &error);
    std::unique_ptr<NetLink> flooder = host ? NetLink::join("127.0.0.1", host->port(), "flood", &error) : nullptr;
    if (!flooder) {
        fprintf(stderr, "net_flood: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 500 && !(host->state() == LinkState::READY && flooder->state() == LinkState::READY); i++) {
        host->poll(5);
        flooder->poll(5);
    }
    if (host->state() != LinkState::READY) {
        fprintf(stderr, "net_flood: the two did not greet\n");
        return 1;
    }
    NetPlay game(std::move(host));   // the host's thread takes what comes, as in a game
    game.push_local(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long before = resident_kb();
    Message batch;
    batch.type = MessageType::INPUTS;
    batch.inputs.count = MAX_RECORDS;
    uint32_t next_first = INPUT_DELAY_STEPS;
    for (long i = 0; i < datagrams; i++) {
        batch.inputs.first = next_first;
        flooder->send(batch);
        next_first = next_first + MAX_RECORDS < MAX_STEP / 2 ? next_first + MAX_RECORDS : INPUT_DELAY_STEPS;
        if (i % 64 != 0)
            continue;
        flooder->poll(0);
        Message from_host;
        while (flooder->next(&from_host))
            if (from_host.type == MessageType::INPUTS)
                next_first = from_host.inputs.ack;   // where the host holds the records up to
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long after = resident_kb();
    printf("datagrams sent: %ld\nresident before: %ld kB\nresident after: %ld kB\ngrowth: %ld kB\n"
           "batches the host refused: %ld\nrecords beyond the window it dropped: %ld\n",
           datagrams, before, after, after - before, game.garbage(), game.records_dropped());
    return 0;
}
