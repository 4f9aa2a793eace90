// Links between two games for the network tests; see net_links.h.
#include "support/net_links.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace netlinks {

const std::string VERSION = "1.0.0";

// Wall-clock milliseconds, not the scheduler's virtual time.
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
    // The failure is recorded but a null link is still returned, so callers check it.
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
    // Waits for the link to leave WAITING and polls the host in the same loop when one is given.
    // It then expects READY, and returns the link either way.
    auto greeted = [&] { return l->state() != LinkState::WAITING; };
    EXPECT_TRUE(host ? poll_until({l, host}, greeted, 5000) : poll_until({l}, greeted, 5000));
    EXPECT_EQ(l->state(), LinkState::READY) << l->reason();
    return link;
}

void greet_pair(std::unique_ptr<NetLink> *host, std::unique_ptr<NetLink> *joiner, uint16_t port)
{
    *joiner = make_joiner(port);
    // host must already hold a link. Both sides are polled for up to 5 s until both are READY.
    NetLink *h = host->get(), *j = joiner->get();
    EXPECT_TRUE(poll_until(
        {h, j}, [&] {
            return h->state() == LinkState::READY && j->state() == LinkState::READY;
        },
        5000))
        << "the two games did not greet: " << h->reason() << " / " << j->reason();
}

RawSocket::RawSocket(uint8_t x)
{
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in me = {};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + x);
    EXPECT_EQ(bind(fd, (sockaddr *)&me, sizeof me), 0) << "127.0.0." << (int)x;
}

RawSocket::~RawSocket()
{
    close(fd);
}

bool RawSocket::send_to(uint16_t port, const std::vector<uint8_t> &bytes)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sendto(fd, bytes.data(), bytes.size(), 0, (sockaddr *)&to, sizeof to) != (ssize_t)bytes.size())
        return false;
    sent += (long)bytes.size();
    return true;
}

long RawSocket::take_received(void)
{
    uint8_t buffer[2048];
    long total = 0;
    ssize_t n;
    // The socket is non-blocking, so recv fails once nothing is queued and the loop ends with the
    // bytes drained.
    while ((n = recv(fd, buffer, sizeof buffer, 0)) >= 0)
        total += n;
    return total;
}

bool RawSocket::take_cookie(uint32_t *cookie)
{
    uint8_t buffer[2048];
    ssize_t n;
    // Datagrams that don't read as a cookie are dropped on the way.
    while ((n = recv(fd, buffer, sizeof buffer, 0)) >= 0)
        if (read_cookie(buffer, (size_t)n, cookie))
            return true;
    return false;
}

std::vector<uint8_t> knock(void)
{
    std::vector<uint8_t> bytes(KNOCK_BYTES);
    knock_bytes(bytes.data());
    return bytes;
}

std::vector<uint8_t> attempt_bytes(uint32_t connect_id, uint32_t cookie)
{
    // Packed, so the struct's bytes are the header and connect command with no padding between
    // them.
    struct {
        ENetProtocolHeader header;
        ENetProtocolConnect connect;
    } __attribute__((packed)) d = {};
    d.header.peerID = ENET_HOST_TO_NET_16(ENET_PROTOCOL_MAXIMUM_PEER_ID | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
    d.header.sentTime = ENET_HOST_TO_NET_16(1);
    d.connect.header.command = ENET_PROTOCOL_COMMAND_CONNECT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
    d.connect.header.channelID = 0xFF;
    d.connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
    d.connect.incomingSessionID = d.connect.outgoingSessionID = 0xFF;
    d.connect.mtu = ENET_HOST_TO_NET_32(1400);
    d.connect.windowSize = ENET_HOST_TO_NET_32(32768);
    d.connect.channelCount = ENET_HOST_TO_NET_32(2);
    d.connect.packetThrottleInterval = ENET_HOST_TO_NET_32(5000);
    d.connect.packetThrottleAcceleration = d.connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(2);
    // connect_id goes in unchanged, while cookie is written in network order into the data field.
    d.connect.connectID = connect_id;
    d.connect.data = ENET_HOST_TO_NET_32(cookie);
    const uint8_t *bytes = (const uint8_t *)&d;
    return std::vector<uint8_t>(bytes, bytes + sizeof d);
}

ENetPeer *knock_and_connect(ENetHost *client, uint16_t port, NetLink *host)
{
    ENetAddress to = {0, port};
    enet_address_set_host(&to, "127.0.0.1");
    std::vector<uint8_t> k = knock();
    ENetBuffer out = {k.data(), k.size()};
    Clock::time_point start = Clock::now();
    // Starting at -1000 makes the first pass knock at once. After that the knock is sent again
    // every 200 ms for up to 1 s.
    long knocked_at = -1000;
    while (ms_since(start) < 1000) {
        if (ms_since(start) - knocked_at >= 200) {
            enet_socket_send(client->socket, &to, &out, 1);
            knocked_at = ms_since(start);
        }
        // Polling the host on this thread lets it answer the knock; without a host the loop only
        // sleeps.
        if (host)
            host->poll(1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        uint8_t bytes[64];
        ENetBuffer in = {bytes, sizeof bytes};
        ENetAddress from;
        uint32_t cookie;
        int n;
        // The first reply that reads as a cookie starts the connection, with 2 channels and the
        // cookie as its data.
        while ((n = enet_socket_receive(client->socket, &from, &in, 1)) > 0)
            if (read_cookie(bytes, (size_t)n, &cookie))
                return enet_host_connect(client, &to, 2, cookie);
    }
    // No cookie came within 1 s.
    return nullptr;
}

}   // namespace netlinks
