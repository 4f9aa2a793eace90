// Fuzz target: any bytes as what a router's answers hand the game through the
// libraries: a text (outside address or port) in a buffer of the bytes' size, and a
// NAT-PMP mapping answer made of the same bytes; and the words said of them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/router_answer.h"

// A number of n bytes from data at *at (zero past the end).
static uint32_t take(const uint8_t *data, size_t size, size_t *at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++, (*at)++)
        v = v << 8 | (*at < size ? data[*at] : 0);
    return v;
}

// What is read is what was written: a text read back is the text, a mapping taken has
// a lease within a day, and every line said fits the screen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = (const char *)data;
    uint32_t address = 0;
    if (read_dotted_quad(text, size, &address) && dotted_quad(address) != text)
        abort();
    uint16_t port = 0;
    if (read_router_port(text, size, &port) && std::to_string(port) != text)
        abort();
    size_t at = 0;
    NatPmpMapping m;
    m.type = (int)take(data, size, &at, 1);
    m.result = take(data, size, &at, 2);
    m.private_port = (uint16_t)take(data, size, &at, 2);
    m.public_port = (uint16_t)take(data, size, &at, 2);
    m.lifetime_s = take(data, size, &at, 4);
    uint32_t lease = 0;
    if (check_natpmp_mapping(m, 24642, &lease).empty() && (lease == 0 || lease > LONGEST_LEASE_S))
        abort();
    RouterReport r;
    r.state = (RouterState)(take(data, size, &at, 1) % 5);
    r.game_port = m.private_port;
    r.outside = take(data, size, &at, 4);
    r.outside_port = m.public_port;
    for (const std::string &line : router_words(r))
        if (line.size() > 60)
            abort();
    router_line(r);
    return 0;
}
