// The finding side of discovery; see finder.h.
#include "net/finder.h"

#include <enet/enet.h>

#include "net/link.h"

// Datagrams read in one poll, at most: whatever arrives, a poll ends.
static const int MOST_READS = 64;

std::unique_ptr<Finder> Finder::open(uint16_t port, uint32_t to)
{
    // No finder when start_enet reports false.
    if (!start_enet())
        return nullptr;
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL)
        return nullptr;
    // Port 0 lets the system pick the port; answers come back to it, which local_port reports.
    ENetAddress any = {ENET_HOST_ANY, 0};
    if (enet_socket_bind(socket, &any) != 0 || enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1) != 0 ||
        enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1) != 0) {
        enet_socket_destroy(socket);
        return nullptr;
    }
    return std::unique_ptr<Finder>(new Finder(socket, port, to));
}

Finder::~Finder()
{
    enet_socket_destroy(socket_);
}

uint16_t Finder::local_port(void) const
{
    ENetAddress here;
    return enet_socket_get_address(socket_, &here) == 0 ? here.port : 0;
}

void Finder::poll(void)
{
    uint32_t now = enet_time_get();
    // asked_ makes the very first poll ask at once, whatever the clock says.
    if (!asked_ || now - asked_at_ >= FIND_EVERY_MS)
        ask(now);
    take_answers(now);
    forget_silent(&games_, now);
}

// Broadcasts one ask; a failure to send is no network.
void Finder::ask(uint32_t now)
{
    std::vector<uint8_t> bytes = ask_bytes();
    ENetBuffer buffer;
    buffer.data = bytes.data();
    buffer.dataLength = bytes.size();
    ENetAddress everyone = {to_, port_};
    // Set again on every ask, so no_network clears once a send succeeds.
    no_network_ = enet_socket_send(socket_, &everyone, &buffer, 1) < 0;
    asked_ = true;
    asked_at_ = now;
}

// Reads every datagram waiting: answers are noted, anything else dropped.
void Finder::take_answers(uint32_t now)
{
    // Any datagram not exactly ANSWER_BYTES long fails read_answer's size check, whatever fits in
    // this buffer.
    uint8_t bytes[512];
    for (int i = 0; i < MOST_READS; i++) {
        ENetBuffer buffer;
        buffer.data = bytes;
        buffer.dataLength = sizeof bytes;
        ENetAddress from;
        int got = enet_socket_receive(socket_, &from, &buffer, 1);
        // Zero means nothing waits; a receive error is counted as dropped and reading goes on, at
        // most MOST_READS times.
        if (got == 0)
            return;
        Answer answer;
        if (got > 0 && read_answer(bytes, (size_t)got, &answer))
            note_answer(&games_, from.host, from.port, answer, now);
        else
            dropped_++;
    }
}
