// A UDP relay of the tests' own between two games on 127.0.0.1: what the kernel's
// netem would do, which these machines lack. It forwards one client's datagrams to
// a target port and the answers back, each after a delay with jitter (which
// reorders them), dropping and doubling some as told, until it is cut.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace relay {

// What happens to each datagram, in both directions.
struct Faults {
    int delay_ms = 0;
    int jitter_ms = 0;      // plus or minus, evenly
    double loss = 0;        // share dropped
    double duplicate = 0;   // share sent twice
};

class UdpRelay {
public:
    // Listens on 127.0.0.1 (a free port) and forwards to 127.0.0.1:target_port.
    UdpRelay(uint16_t target_port, Faults faults);
    ~UdpRelay();

    // The port the client sends to.
    uint16_t port(void) const { return port_; }
    // From now on nothing goes through either way (a cable pulled).
    void cut(void) { cut_ = true; }
    // From now on datagrams go through again (a machine waking up).
    void resume(void) { cut_ = false; }
    // From now on each datagram waits ms each way (a link that grows or shrinks).
    void set_delay(int ms) { delay_ms_ = ms; }
    // Datagrams forwarded so far, both ways.
    long forwarded(void) const { return forwarded_; }
    // UDP payload bytes received so far from the client, and from the target.
    long bytes_from_client(void) const { return bytes_[0]; }
    long bytes_from_target(void) const { return bytes_[1]; }

private:
    void run(void);

    int front_ = -1;   // the client's side
    int back_ = -1;    // the target's side
    uint16_t port_ = 0;
    Faults faults_;
    std::atomic<bool> cut_{false}, stop_{false};
    std::atomic<int> delay_ms_;
    std::atomic<long> forwarded_{0};
    std::atomic<long> bytes_[2] = {{0}, {0}};
    std::thread thread_;
};

}   // namespace relay
