// The host's handling of what its router reports: the outside address said on the
// screen and on standard error by its kind (public, private, shared, none), and the
// answers that are no use turned away before anything is believed.
#include <gtest/gtest.h>

#include <cstring>

#include "net/router_answer.h"

namespace {

// An address written a.b.c.d, in host order.
uint32_t quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// A report of a port opened on address's router.
RouterReport opened(uint32_t address, uint16_t outside_port = 24642)
{
    RouterReport r;
    r.state = RouterState::OPEN;
    r.game_port = 24642;
    r.outside = address;
    r.outside_port = outside_port;
    r.by = "NAT-PMP";
    return r;
}

struct OutsideCase {
    const char *what;
    uint32_t address;
    OutsideKind kind;
};

void PrintTo(const OutsideCase &c, std::ostream *os) { *os << c.what; }

const OutsideCase OUTSIDE_CASES[] = {
    {"ten", quad(10, 20, 30, 40), OutsideKind::PRIVATE},
    {"ten_last", quad(10, 255, 255, 255), OutsideKind::PRIVATE},
    {"shared_first", quad(100, 64, 0, 1), OutsideKind::SHARED},
    {"shared_last", quad(100, 127, 255, 254), OutsideKind::SHARED},
    {"just_below_shared", quad(100, 63, 255, 255), OutsideKind::PUBLIC},
    {"just_above_shared", quad(100, 128, 0, 0), OutsideKind::PUBLIC},
    {"one_seventy_two_sixteen", quad(172, 16, 0, 1), OutsideKind::PRIVATE},
    {"one_seventy_two_thirty_one", quad(172, 31, 255, 1), OutsideKind::PRIVATE},
    {"one_seventy_two_thirty_two", quad(172, 32, 0, 1), OutsideKind::PUBLIC},
    {"one_ninety_two_one_sixty_eight", quad(192, 168, 1, 1), OutsideKind::PRIVATE},
    {"one_ninety_two_one_sixty_nine", quad(192, 169, 1, 1), OutsideKind::PUBLIC},
    {"public", quad(1, 2, 3, 4), OutsideKind::PUBLIC},
    {"none_zero", 0, OutsideKind::NONE},
    {"none_loopback", quad(127, 0, 0, 1), OutsideKind::NONE},
    {"none_link_local", quad(169, 254, 3, 4), OutsideKind::NONE},
    {"none_multicast", quad(239, 255, 255, 250), OutsideKind::NONE},
    {"none_broadcast", quad(255, 255, 255, 255), OutsideKind::NONE},
};

class RouterOutside : public ::testing::TestWithParam<OutsideCase> {};

// The screen names the address to give only when it is the internet's; else it says in
// words that players outside cannot come in and that joining them works.
TEST_P(RouterOutside, TheScreenAndTheLineSayWhatTheAddressIsGoodFor)
{
    const OutsideCase &c = GetParam();
    EXPECT_EQ(outside_kind(c.address), c.kind);
    if (c.kind == OutsideKind::NONE)
        return;   // never reported as open (net/router turns it away)
    std::vector<std::string> words = router_words(opened(c.address));
    std::string line = router_line(opened(c.address));
    std::string shown = dotted_quad(c.address) + ":24642";
    if (c.kind == OutsideKind::PUBLIC) {
        EXPECT_EQ(words, std::vector<std::string>{"NA INTERNET " + shown});
        EXPECT_EQ(line, "the router forwards UDP port 24642 (NAT-PMP): on the internet " + shown);
    } else {
        EXPECT_EQ(words, (std::vector<std::string>{"O ROTEADOR NAO TEM ENDERECO NA INTERNET:",
                                                   "QUEM ESTA FORA NAO ALCANCA ESTA MAQUINA;",
                                                   "ENTRAR NO JOGO DELES FUNCIONA"}));
        EXPECT_EQ(line, "the router forwards UDP port 24642 (NAT-PMP) but its outside address " +
                            dotted_quad(c.address) +
                            " is private or shared: players outside cannot reach this machine; join their game instead");
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, RouterOutside, ::testing::ValuesIn(OUTSIDE_CASES),
                         [](const auto &info) { return std::string(info.param.what); });

TEST(RouterWords, AnotherOutsidePortIsTheOneShown)
{
    EXPECT_EQ(router_words(opened(quad(1, 2, 3, 4), 24643)), std::vector<std::string>{"NA INTERNET 1.2.3.4:24643"});
}

TEST(RouterWords, NoRouterOrARefusalNamesThePortToOpenByHandAndOffSaysNothing)
{
    RouterReport r;
    r.game_port = 5000;
    EXPECT_TRUE(router_words(r).empty());
    EXPECT_EQ(router_line(r), "");
    r.state = RouterState::ASKING;
    EXPECT_EQ(router_words(r), std::vector<std::string>{"PERGUNTANDO AO ROTEADOR..."});
    EXPECT_EQ(router_line(r), "");
    r.state = RouterState::NO_ROUTER;
    EXPECT_EQ(router_words(r), (std::vector<std::string>{"NENHUM ROTEADOR RESPONDEU:",
                                                          "PARA JOGAR PELA INTERNET, ABRA A PORTA UDP 5000 NO ROTEADOR"}));
    EXPECT_EQ(router_line(r), "no router answered (NAT-PMP, UPnP): forward UDP port 5000 to this machine by hand");
    r.state = RouterState::FAILED;
    r.why = "UPnP: the mapping was refused (error 606)";
    EXPECT_EQ(router_words(r)[1], "PARA JOGAR PELA INTERNET, ABRA A PORTA UDP 5000 NO ROTEADOR");
    EXPECT_EQ(router_line(r), "the router did not open the port (UPnP: the mapping was refused (error 606)): "
                              "forward UDP port 5000 to this machine by hand");
}

// Each line fits the screens it is drawn on: 60 characters at scale 2.
TEST(RouterWords, EveryLineFitsTheScreen)
{
    RouterReport r = opened(quad(255, 255, 255, 254), 65535);
    for (RouterState s : {RouterState::ASKING, RouterState::OPEN, RouterState::NO_ROUTER, RouterState::FAILED})
        for (uint32_t address : {quad(255, 255, 255, 254), quad(100, 100, 100, 100)}) {
            r.state = s;
            r.outside = address;
            r.game_port = 65535;
            for (const std::string &line : router_words(r))
                EXPECT_LE(line.size(), 60u) << line;
        }
}

struct TextCase {
    const char *text;
    size_t size;   // the buffer's size as the library gives it
    bool good;
    uint32_t address;
};

// Outside addresses as a gateway could write them: only a plain dotted quad is believed.
TEST(RouterAnswer, AnOutsideAddressIsAPlainDottedQuadWithinItsBuffer)
{
    const TextCase cases[] = {
        {"1.2.3.4", 16, true, quad(1, 2, 3, 4)},
        {"255.255.255.255", 16, true, quad(255, 255, 255, 255)},
        {"0.0.0.0", 16, true, 0},
        {"", 16, false, 0},
        {"1.2.3", 16, false, 0},
        {"1.2.3.4.5", 16, false, 0},
        {"1.2.3.256", 16, false, 0},
        {"1.2.3.1000", 16, false, 0},
        {"01.2.3.4", 16, false, 0},
        {"1..3.4", 16, false, 0},
        {"1.2.3.4 ", 16, false, 0},
        {" 1.2.3.4", 16, false, 0},
        {"1.2.3.-4", 16, false, 0},
        {"1.2.3.4x", 16, false, 0},
        {"a.b.c.d", 16, false, 0},
        {"1.2.3.4", 7, false, 0},   // no NUL within the buffer
    };
    for (const TextCase &c : cases) {
        uint32_t address = 12345;
        EXPECT_EQ(read_dotted_quad(c.text, c.size, &address), c.good) << "'" << c.text << "'";
        if (c.good)
            EXPECT_EQ(address, c.address) << c.text;
        else
            EXPECT_EQ(address, 12345u) << c.text;
    }
    EXPECT_FALSE(read_dotted_quad(nullptr, 16, nullptr));
    EXPECT_EQ(dotted_quad(quad(100, 64, 0, 9)), "100.64.0.9");
}

TEST(RouterAnswer, APortIsDigitsFromOneTo65535)
{
    uint16_t port = 7;
    EXPECT_TRUE(read_router_port("24642", 6, &port));
    EXPECT_EQ(port, 24642);
    for (const char *bad : {"", "0", "65536", "99999", "-1", "+5", "24642 ", "2e3", "000024642", "0101"})
        EXPECT_FALSE(read_router_port(bad, strlen(bad) + 1, &port)) << bad;
    EXPECT_FALSE(read_router_port("24642", 5, &port));
    EXPECT_EQ(port, 24642);
}

// NAT-PMP answers to a request to map port 24642: only one that maps it, to an outside
// port, for a lease, is taken; a lease longer than a day is held to a day.
TEST(RouterAnswer, ANatPmpMappingIsTakenOnlyWhenItMapsThePortAskedFor)
{
    struct Case {
        NatPmpMapping answer;
        const char *fault;
        uint32_t lease;
    } cases[] = {
        {{1, 0, 24642, 24642, 3600}, "", 3600},
        {{1, 0, 24642, 24700, 120}, "", 120},
        {{1, 0, 24642, 24642, 0xFFFFFFFF}, "", LONGEST_LEASE_S},
        {{2, 0, 24642, 24642, 3600}, "an answer of another kind (2)", 0},
        {{0, 0, 24642, 24642, 3600}, "an answer of another kind (0)", 0},
        {{1, 3, 24642, 24642, 3600}, "refused (result 3)", 0},
        {{1, 0, 24643, 24642, 3600}, "an answer for port 24643", 0},
        {{1, 0, 24642, 0, 3600}, "no outside port", 0},
        {{1, 0, 24642, 24642, 0}, "a lease of 0 s", 0},
    };
    for (const Case &c : cases) {
        uint32_t lease = 0;
        EXPECT_EQ(check_natpmp_mapping(c.answer, 24642, &lease), c.fault);
        EXPECT_EQ(lease, c.lease) << c.fault;
    }
}

}   // namespace
