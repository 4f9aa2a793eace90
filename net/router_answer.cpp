// A router's answers checked and said; see router_answer.h.
#include "net/router_answer.h"

#include <cstring>

// True when address lies in the block of prefix/bits.
static bool in_block(uint32_t address, uint32_t prefix, int bits)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so a width of 0 gets the empty mask
    // directly, and every address is then in the block. For 16 bits the mask is 0xFFFF0000.
    uint32_t mask = bits == 0 ? 0 : ~0u << (32 - bits);
    return (address & mask) == (prefix & mask);
}

OutsideKind outside_kind(uint32_t a)
{
    // The order of the tests decides the kind: the blocks that mean no address come first, then
    // the private blocks, then the shared block, and anything left counts as public.
    if (in_block(a, 0x00000000, 8) || in_block(a, 0x7F000000, 8) || in_block(a, 0xA9FE0000, 16) ||
        in_block(a, 0xE0000000, 4) || in_block(a, 0xF0000000, 4))
        return OutsideKind::NONE;
    if (in_block(a, 0x0A000000, 8) || in_block(a, 0xAC100000, 12) || in_block(a, 0xC0A80000, 16))
        return OutsideKind::PRIVATE;
    if (in_block(a, 0x64400000, 10))
        return OutsideKind::SHARED;
    return OutsideKind::PUBLIC;
}

// Reads one number 0-255 of a dotted quad at *at, moving past it.
static bool read_quad_part(const char **at, uint32_t *part)
{
    const char *p = *at;
    // Refuses a part that does not start with a digit, and a zero followed by another digit
    // ("01"). A lone "0" passes.
    if (*p < '0' || *p > '9' || (p[0] == '0' && p[1] >= '0' && p[1] <= '9'))
        return false;
    uint32_t n = 0;
    for (int digits = 0; *p >= '0' && *p <= '9'; p++, digits++) {
        // A fourth digit fails before n can grow further. So "1000" fails here, while "256" fails
        // on the range test below.
        if (digits == 3)
            return false;
        n = n * 10 + (uint32_t)(*p - '0');
    }
    if (n > 255)
        return false;
    *part = n;
    *at = p;
    return true;
}

bool read_dotted_quad(const char *text, size_t size, uint32_t *address)
{
    // Requiring a NUL within size bytes keeps the walk below, which stops at the first NUL, inside
    // the buffer.
    if (!text || memchr(text, 0, size) == nullptr)
        return false;
    const char *p = text;
    uint32_t a = 0;
    for (int i = 0; i < 4; i++) {
        uint32_t part = 0;
        if ((i > 0 && *p++ != '.') || !read_quad_part(&p, &part))
            return false;
        a = a << 8 | part;
    }
    if (*p != 0)
        return false;
    *address = a;
    return true;
}

std::string dotted_quad(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." + std::to_string(a >> 8 & 255) + "." +
           std::to_string(a & 255);
}

bool read_router_port(const char *text, size_t size, uint16_t *port)
{
    // The NUL test comes before strlen, so strlen stays in the buffer. A leading '0' rejects both
    // "0" and "0123". At most 5 digits means n is at most 99999, so it cannot overflow.
    if (!text || memchr(text, 0, size) == nullptr || *text == 0 || *text == '0' || strlen(text) > 5)
        return false;
    uint32_t n = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + (uint32_t)(*p - '0');
    }
    // "65536" has five digits and passes the length test, but it fails here.
    if (n == 0 || n > 65535)
        return false;
    *port = (uint16_t)n;
    return true;
}

std::string check_natpmp_mapping(const NatPmpMapping &a, uint16_t private_port, uint32_t *lease_s)
{
    // Only the first failing test is named. *lease_s is written only when every test passes.
    if (a.type != 1)
        return "an answer of another kind (" + std::to_string(a.type) + ")";
    if (a.result != 0)
        return "refused (result " + std::to_string(a.result) + ")";
    if (a.private_port != private_port)
        return "an answer for port " + std::to_string(a.private_port);
    if (a.public_port == 0)
        return "no outside port";
    if (a.lifetime_s == 0)
        return "a lease of 0 s";
    *lease_s = a.lifetime_s < LONGEST_LEASE_S ? a.lifetime_s : LONGEST_LEASE_S;
    return "";
}

// "1.2.3.4:24642", the address a friend outside types.
static std::string outside_text(const RouterReport &r)
{
    return dotted_quad(r.outside) + ":" + std::to_string(r.outside_port);
}

// True when the router forwards the port but its outside address is no use outside.
static bool open_but_hidden(const RouterReport &r)
{
    // False in every state but OPEN, whatever outside holds.
    return r.state == RouterState::OPEN && outside_kind(r.outside) != OutsideKind::PUBLIC;
}

std::vector<std::string> router_words(const RouterReport &r)
{
    const std::string by_hand = "ABRA A PORTA UDP " + std::to_string(r.game_port) + " NO ROTEADOR";
    switch (r.state) {
    case RouterState::OFF:
        return {};
    case RouterState::ASKING:
        return {"PERGUNTANDO AO ROTEADOR..."};
    case RouterState::OPEN:
        // The warning takes the place of the address, which a friend outside could not use.
        if (open_but_hidden(r))
            return {"O ROTEADOR NAO TEM ENDERECO NA INTERNET:", "QUEM ESTA FORA NAO ALCANCA ESTA MAQUINA;",
                    "ENTRAR NO JOGO DELES FUNCIONA"};
        return {"NA INTERNET " + outside_text(r)};
    case RouterState::NO_ROUTER:
        return {"NENHUM ROTEADOR RESPONDEU:", "PARA JOGAR PELA INTERNET, " + by_hand};
    case RouterState::FAILED:
        return {"O ROTEADOR NAO ABRIU A PORTA:", "PARA JOGAR PELA INTERNET, " + by_hand};
    }
    // Reached only when r.state holds a value outside the five enumerators.
    return {};
}

std::string router_line(const RouterReport &r)
{
    const std::string port = "UDP port " + std::to_string(r.game_port);
    const std::string by_hand = "forward " + port + " to this machine by hand";
    switch (r.state) {
    case RouterState::OFF:
    case RouterState::ASKING:
        // Nothing is said until the asking is over.
        return "";
    case RouterState::OPEN:
        if (open_but_hidden(r))
            return "the router forwards " + port + " (" + r.by + ") but its outside address " + dotted_quad(r.outside) +
                   " is private or shared: players outside cannot reach this machine; join their game instead";
        return "the router forwards " + port + " (" + r.by + "): on the internet " + outside_text(r);
    case RouterState::NO_ROUTER:
        return "no router answered (NAT-PMP, UPnP): " + by_hand;
    case RouterState::FAILED:
        // why is read only in the FAILED case.
        return "the router did not open the port (" + r.why + "): " + by_hand;
    }
    return "";
}
