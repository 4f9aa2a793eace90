// Links between two games on 127.0.0.1 for the network tests, in real time.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "net/link.h"

namespace netlinks {

using Clock = std::chrono::steady_clock;
// The version both games of a test say.
extern const std::string VERSION;

// Milliseconds since t.
long ms_since(Clock::time_point t);

// Polls every link given until done() holds or deadline_ms pass; true if it held.
bool poll_until(std::initializer_list<NetLink *> links, const std::function<bool()> &done, long deadline_ms);

// A host on a free port of 127.0.0.1.
std::unique_ptr<NetLink> make_host(void);

// A game of the given version joining port on 127.0.0.1.
std::unique_ptr<NetLink> make_joiner(uint16_t port, const std::string &version = VERSION);

// A spectator's link, greeted by the host at port on 127.0.0.1 (the host's own
// link, when given, is polled meanwhile).
std::unique_ptr<NetLink> make_spectator(uint16_t port, NetLink *host = nullptr);

// A host and a joiner reaching it through port (the host's own, or a relay's), both
// greeted; the test fails when they are not within 5 s.
void greet_pair(std::unique_ptr<NetLink> *host, std::unique_ptr<NetLink> *joiner, uint16_t port);

}   // namespace netlinks
