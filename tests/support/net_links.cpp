// Links between two games for the network tests; see net_links.h.
#include "support/net_links.h"

#include <gtest/gtest.h>

namespace netlinks {

const std::string VERSION = "1.0.0";

long ms_since(Clock::time_point t)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

bool poll_until(std::initializer_list<NetLink *> links, const std::function<bool()> &done, long deadline_ms)
{
    Clock::time_point start = Clock::now();
    while (!done()) {
        if (ms_since(start) > deadline_ms)
            return false;
        for (NetLink *link : links)
            link->poll(2);
    }
    return true;
}

std::unique_ptr<NetLink> make_host(void)
{
    std::string error;
    std::unique_ptr<NetLink> host = NetLink::host(0, VERSION, &error);
    EXPECT_TRUE(host) << error;
    return host;
}

std::unique_ptr<NetLink> make_joiner(uint16_t port, const std::string &version)
{
    std::string error;
    std::unique_ptr<NetLink> joiner = NetLink::join("127.0.0.1", port, version, &error);
    EXPECT_TRUE(joiner) << error;
    return joiner;
}

std::unique_ptr<NetLink> make_spectator(uint16_t port, NetLink *host)
{
    std::string error;
    std::unique_ptr<NetLink> link = NetLink::watch("127.0.0.1", port, VERSION, &error);
    EXPECT_TRUE(link) << error;
    if (!link)
        return link;
    NetLink *l = link.get();
    auto greeted = [&] { return l->state() != LinkState::WAITING; };
    EXPECT_TRUE(host ? poll_until({l, host}, greeted, 5000) : poll_until({l}, greeted, 5000));
    EXPECT_EQ(l->state(), LinkState::READY) << l->reason();
    return link;
}

void greet_pair(std::unique_ptr<NetLink> *host, std::unique_ptr<NetLink> *joiner, uint16_t port)
{
    *joiner = make_joiner(port);
    NetLink *h = host->get(), *j = joiner->get();
    EXPECT_TRUE(poll_until(
        {h, j}, [&] {
            return h->state() == LinkState::READY && j->state() == LinkState::READY;
        },
        5000))
        << "the two games did not greet: " << h->reason() << " / " << j->reason();
}

}   // namespace netlinks
