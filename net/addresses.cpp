// This machine on the network; see addresses.h.
#include "net/addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

// Skips entries with no address, any family but IPv4, interfaces that are down and loopback ones.
std::vector<std::string> machine_addresses(void)
{
    std::vector<std::string> found;
    struct ifaddrs *all = nullptr;
    if (getifaddrs(&all) != 0)
        return found;
    for (struct ifaddrs *i = all; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN];
        const struct in_addr *address = &((const struct sockaddr_in *)i->ifa_addr)->sin_addr;
        // Entries are compared as text, so an address listed by several interfaces is kept once,
        // where it first appeared.
        if (inet_ntop(AF_INET, address, text, sizeof text) &&
            std::find(found.begin(), found.end(), text) == found.end())
            found.push_back(text);
    }
    freeifaddrs(all);
    return found;
}

std::string machine_name(void)
{
    char name[256] = {};
    // gethostname gets one byte less than the zeroed buffer, so the last byte stays a NUL even for
    // a cut name; an empty name reads as "?".
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return "?";
    return name;
}
