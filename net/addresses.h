// What this machine is called on the network: the addresses a friend can type and
// the name a found game shows. Used by the host's screens and by the link's answer.
#ifndef NET_ADDRESSES_H
#define NET_ADDRESSES_H

#include <string>
#include <vector>

// Each IPv4 address of this machine's interfaces that are up, loopback excepted
// ("10.0.0.2"), once each, in the system's order.
std::vector<std::string> machine_addresses(void);

// This machine's name, "?" when it has none.
std::string machine_name(void);

#endif
