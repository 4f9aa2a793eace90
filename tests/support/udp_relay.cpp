// The tests' UDP relay; see udp_relay.h.
#include "support/udp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

namespace relay {

namespace {

using Clock = std::chrono::steady_clock;

// A datagram waiting for its time, and which way it goes.
struct Pending {
    // When this datagram is to be sent, by the relay's steady clock.
    Clock::time_point due;
    // Arrival count, so that two datagrams due at the same moment leave in the order they were
    // queued.
    long order;
    bool to_target;
    std::vector<char> bytes;
    // std::greater calls this operator, so the priority queue in run keeps the earliest due
    // datagram on top.
    bool operator>(const Pending &o) const { return due != o.due ? due > o.due : order > o.order; }
};

// A UDP socket on 127.0.0.1:port (0: a free one).
int loopback_socket(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd < 0 || bind(fd, (sockaddr *)&a, sizeof a) != 0)
        throw std::runtime_error("relay: cannot bind a socket on 127.0.0.1");
    return fd;
}

}   // namespace

UdpRelay::UdpRelay(uint16_t target_port, Faults faults) : faults_(faults), delay_ms_(faults.delay_ms)
{
    // The client's side takes a free port; getsockname then reads which port the kernel chose.
    front_ = loopback_socket(0);
    back_ = loopback_socket(0);
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(front_, (sockaddr *)&a, &length);
    port_ = ntohs(a.sin_port);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(target_port);
    // Connecting the UDP socket lets send() reach the target without an address, and the kernel
    // passes it only datagrams from the target.
    if (connect(back_, (sockaddr *)&target, sizeof target) != 0)
        throw std::runtime_error("relay: cannot aim at the target port");
    // The thread starts last, once every socket and field it reads is set.
    thread_ = std::thread([this] { run(); });
}

UdpRelay::~UdpRelay()
{
    // run checks stop_ on each pass, and each poll waits at most 5 ms, so join returns soon; the
    // sockets are closed only after the thread is done with them.
    stop_ = true;
    thread_.join();
    close(front_);
    close(back_);
}

// Reads datagrams from both sides into a queue by due time and sends each when due,
// to the target or back to the client last heard from.
void UdpRelay::run(void)
{
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> queue;
    // A fixed seed makes the losses, doubles and jitter repeat from run to run for the same
    // arrivals.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> jitter(-faults_.jitter_ms, faults_.jitter_ms);
    sockaddr_in client{};
    bool have_client = false;
    long order = 0;
    char buffer[65536];
    while (!stop_) {
        // The wait shrinks to the next due time: with 3 ms left it waits 3, and with an overdue
        // datagram it waits 0.
        int wait = 5;
        if (!queue.empty()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(queue.top().due - Clock::now());
            wait = (int)std::max<long>(0, std::min<long>(wait, left.count()));
        }
        pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
        poll(fds, 2, wait);
        for (int side = 0; side < 2; side++) {
            if (!(fds[side].revents & POLLIN))
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            ssize_t n = recvfrom(fds[side].fd, buffer, sizeof buffer, MSG_DONTWAIT, (sockaddr *)&from, &length);
            // While cut, datagrams are still read, so none pile up, but they are neither counted
            // nor queued.
            if (n < 0 || cut_)
                continue;
            // Bytes are counted before the loss draw, so dropped datagrams count too.
            bytes_[side] += n;
            if (chance(random) < faults_.loss)
                continue;
            if (side == 0)
                client = from, have_client = true;
            int copies = chance(random) < faults_.duplicate ? 2 : 1;
            for (int i = 0; i < copies; i++) {
                // Negative delays clamp to zero: with delay 10 and jitter 15 the wait is between 0
                // and 25 ms.
                int delay = std::max(0, delay_ms_ + jitter(random));
                queue.push({Clock::now() + std::chrono::milliseconds(delay), order++, side == 0,
                            std::vector<char>(buffer, buffer + n)});
            }
        }
        while (!queue.empty() && queue.top().due <= Clock::now()) {
            const Pending &p = queue.top();
            if (!cut_ && p.to_target)
                send(back_, p.bytes.data(), p.bytes.size(), MSG_DONTWAIT);
            else if (!cut_ && have_client)
                sendto(front_, p.bytes.data(), p.bytes.size(), MSG_DONTWAIT, (sockaddr *)&client, sizeof client);
            // Datagrams due while cut are popped without being sent or counted.
            forwarded_ += cut_ ? 0 : 1;
            queue.pop();
        }
    }
}

}   // namespace relay
