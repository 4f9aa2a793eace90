// Finding games on the network: the ask and the answer read only when every field is
// well formed, a host that answers each address a few times a second with fewer bytes
// than it was sent, and the finder's list kept current (over 127.0.0.1 only: no test
// here broadcasts).
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>

#include "net/addresses.h"
#include "net/discovery.h"
#include "net/finder.h"
#include "support/net_links.h"

using namespace netlinks;

namespace {

const uint32_t HOME = 0x0100007f;

// The well-formed answer each bad case starts from, then changes one field of.
std::vector<uint8_t> good_answer(void)
{
    return answer_bytes({"1.0.0", "sala", true});
}

// Where the fields of an answer begin (as the format lays them out).
const size_t GAME_AT = 5, VERSION_AT = GAME_AT + GAME_NAME_BYTES, MACHINE_AT = VERSION_AT + ANSWER_VERSION_BYTES,
             ROOM_AT = MACHINE_AT + MACHINE_NAME_BYTES;

TEST(Discovery, AnAnswerReadsBackAsWritten)
{
    Answer read;
    // The encoded size is fixed whatever the strings hold, so ANSWER_BYTES is the only length
    // read_answer accepts.
    std::vector<uint8_t> bytes = answer_bytes({"1.2.3", "casa-da-ana", false});
    ASSERT_EQ(bytes.size(), ANSWER_BYTES);
    ASSERT_TRUE(read_answer(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.version, "1.2.3");
    EXPECT_EQ(read.machine, "casa-da-ana");
    EXPECT_FALSE(read.room);
    // A long name with unprintable characters is cut to its field and made printable.
    bytes = answer_bytes({"1.0.0", std::string("a\tb\xc3\xa9") + std::string(60, 'x'), true});
    ASSERT_TRUE(read_answer(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.machine, "a?b??" + std::string(MACHINE_NAME_BYTES - 6, 'x'));
    EXPECT_TRUE(read.room);
}

TEST(Discovery, EveryBadAnswerIsDropped)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> b = good_answer();
    // One byte short and, after the push_back, one byte long: only the exact size is read.
    cases.push_back({"short", {b.begin(), b.end() - 1}});
    cases.push_back({"empty", {}});
    b.push_back(0);
    cases.push_back({"long", b});
    cases.push_back({"an ask", ask_bytes()});
    // Each comma expression starts again from a fresh good answer and changes one thing, so every
    // case has exactly one fault.
    b = good_answer(), b[0] = 'X';
    cases.push_back({"wrong magic", b});
    // Byte 4 is the format number. The magic is in the bytes before it, which b[0] = 'X' breaks.
    b = good_answer(), b[4] = DISCOVERY_FORMAT + 1;
    cases.push_back({"wrong format", b});
    b = good_answer(), b[GAME_AT] = 'Q';
    cases.push_back({"wrong game", b});
    // A name that extends the expected one is still refused, so the game field is compared whole,
    // zero padding included, not as a prefix.
    b = good_answer(), memset(&b[GAME_AT], 0, GAME_NAME_BYTES), memcpy(&b[GAME_AT], "quebrapau2", 10);
    cases.push_back({"a longer game name", b});
    b = good_answer(), memset(&b[VERSION_AT], 0, ANSWER_VERSION_BYTES);
    cases.push_back({"no version", b});
    b = good_answer(), memset(&b[VERSION_AT], '1', ANSWER_VERSION_BYTES);
    cases.push_back({"a version without its end", b});
    // The last version byte lies past the zero that ends "1.0.0", so every padding byte after the
    // end must be zero.
    b = good_answer(), b[VERSION_AT + ANSWER_VERSION_BYTES - 1] = 'x';
    cases.push_back({"bytes after the version's end", b});
    b = good_answer(), b[MACHINE_AT + 1] = '\n';
    cases.push_back({"an unprintable machine name", b});
    b = good_answer(), b[MACHINE_AT + 1] = 0xC3;
    cases.push_back({"a machine name beyond ASCII", b});
    b = good_answer(), memset(&b[MACHINE_AT], 'm', MACHINE_NAME_BYTES);
    cases.push_back({"a machine name without its end", b});
    // The room flag is read only as 0 or 1.
    b = good_answer(), b[ROOM_AT] = 2;
    cases.push_back({"a room flag of 2", b});
    for (const Case &c : cases) {
        // Prefilled so that each failure can be seen to leave the output as it was: read_answer
        // writes only once every check has passed.
        Answer read = {"untouched", "untouched", false};
        EXPECT_FALSE(read_answer(c.bytes.data(), c.bytes.size(), &read)) << c.what;
        EXPECT_EQ(read.version, "untouched") << c.what;
    }
}

TEST(Discovery, AnAskIsLargerThanTheAnswerAndOnlyItsOwnBytesAsk)
{
    std::vector<uint8_t> ask = ask_bytes();
    // Answers are smaller than asks, so a reply never carries more bytes than the ask that drew
    // it.
    EXPECT_GT(ask.size(), good_answer().size());
    EXPECT_TRUE(is_ask(ask.data(), ask.size()));
    std::vector<uint8_t> longer = ask;
    longer.push_back(0);
    std::vector<uint8_t> other = ask;
    // Changing only the last byte, or the length by one either way, is enough to stop the bytes
    // being an ask.
    other[ASK_BYTES - 1] = 1;
    EXPECT_FALSE(is_ask(longer.data(), longer.size()));
    EXPECT_FALSE(is_ask(other.data(), other.size()));
    EXPECT_FALSE(is_ask(ask.data(), ask.size() - 1));
}

TEST(Discovery, EachAddressIsAnsweredAFewTimesASecond)
{
    AnswerLimit limit;
    int answered = 0;
    // 100 asks from one address, 10 ms apart, inside one second (5000 to 5990 ms): only
    // ANSWERS_PER_SECOND of them are allowed.
    for (uint32_t t = 0; t < 1000; t += 10)
        answered += limit.allow(HOME, 5000 + t);
    EXPECT_EQ(answered, ANSWERS_PER_SECOND) << "a hundred asks in a second";
    EXPECT_TRUE(limit.allow(HOME + 1, 5500)) << "another address is not held up";
    // Exactly 1000 ms after the first ask, the count for that address starts again.
    EXPECT_TRUE(limit.allow(HOME, 6000)) << "the next second";
    // A flood from many addresses pushes the asker out of the ring: it is answered
    // again, but never more than the limit in one second while it stays.
    for (uint32_t host = 100; host < 100 + ASKERS_KEPT; host++)
        limit.allow(host, 6001);
    answered = 0;
    for (int i = 0; i < 10; i++)
        answered += limit.allow(HOME, 6002);
    EXPECT_EQ(answered, ANSWERS_PER_SECOND);
}

TEST(Discovery, TheListIsKeptCurrentInTheOrderFound)
{
    std::vector<FoundGame> found;
    note_answer(&found, HOME, 24642, {"1.0.0", "a", true}, 100);
    note_answer(&found, HOME + 1, 24642, {"1.0.0", "b", true}, 200);
    // Same host and port: the row is updated in place, keeps its first position and is now heard
    // at 1100.
    note_answer(&found, HOME, 24642, {"1.0.0", "a", false}, 1100);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].answer.machine, "a");
    EXPECT_FALSE(found[0].answer.room) << "updated in its row";
    // Silent for exactly FORGET_FOUND_MS, b is kept; one ms more and it is dropped. a was
    // refreshed at 1100, so it stays.
    forget_silent(&found, 200 + FORGET_FOUND_MS);
    EXPECT_EQ(found.size(), 2u);
    forget_silent(&found, 201 + FORGET_FOUND_MS);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].answer.machine, "a");
    // Distinct hosts, twice the cap: the list stops growing at FOUND_KEPT.
    for (uint32_t host = 0; host < 2 * FOUND_KEPT; host++)
        note_answer(&found, host, 1, {"1.0.0", "x", true}, 2000);
    EXPECT_EQ(found.size(), FOUND_KEPT);
}

// Answers forged from a few addresses, as many as the forger likes, never push out a
// game that is the only one of its address, and one address holds its share at most.
TEST(Discovery, ForgedAnswersFromFewAddressesNeverPushOutARealGame)
{
    struct Case {
        const char *what;
        uint32_t addresses;   // the forger's
        uint32_t ports;       // each address's
    };
    // 1 × 5000, 8 × 625 and 30 × 167 forged answers, 5000 to 5010 in all, each at its own
    // millisecond.
    const Case cases[] = {{"one address, 5000 ports", 1, 5000},
                          {"8 addresses", 8, 625},
                          {"30 addresses", 30, 167}};
    const uint32_t REAL = 0x0500000a;   // 10.0.0.5
    for (const Case &c : cases) {
        std::vector<FoundGame> found;
        uint32_t now = 1000;
        note_answer(&found, REAL, 24642, {"1.0.0", "sala", true}, now);
        for (uint32_t i = 0; i < c.addresses * c.ports; i++, now++) {
            // % binds tighter than <<, so the address index is shifted into the last octet. Each
            // address steps through ports 1000, 1001 … as i grows.
            note_answer(&found, HOME + (i % c.addresses << 24), (uint16_t)(1000 + i / c.addresses),
                        {"1.0.0", "x", true}, now);
            // Heard once per 1000 forged answers, the real row is never silent long enough to be
            // forgotten.
            if (i % 1000 == 999)   // the real game answers each ask
                note_answer(&found, REAL, 24642, {"1.0.0", "sala", true}, now);
        }
        // Each forging address keeps at most FOUND_PER_HOST rows, plus the one real row, capped at
        // FOUND_KEPT. With one address that is min(FOUND_KEPT, FOUND_PER_HOST + 1).
        EXPECT_EQ(found.size(), std::min(FOUND_KEPT, c.addresses * FOUND_PER_HOST + 1)) << c.what;
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](const FoundGame &g) { return g.host == REAL; }), 1)
            << c.what;
        for (const FoundGame &g : found)
            EXPECT_LE(std::count_if(found.begin(), found.end(), [&](const FoundGame &o) { return o.host == g.host; }),
                      (long)FOUND_PER_HOST)
                << c.what;
        // The newest of an address at its share took the place of its oldest.
        EXPECT_EQ(found.back().port, (uint16_t)(1000 + (c.addresses * c.ports - 1) / c.addresses)) << c.what;
    }
}

// A plain UDP socket of the test on 127.0.0.1.
struct Asker {
    // Unbound, so the first send picks an ephemeral port. Nonblocking, so take() stops as soon as
    // nothing waits.
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    Asker() { enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1); }
    ~Asker() { enet_socket_destroy(socket); }
    void send(uint16_t port, std::vector<uint8_t> bytes)
    {
        ENetAddress to = {HOME, port};
        ENetBuffer buffer = {bytes.data(), bytes.size()};
        enet_socket_send(socket, &to, &buffer, 1);
    }
    // The datagrams waiting, as byte strings.
    std::vector<std::vector<uint8_t>> take(void)
    {
        std::vector<std::vector<uint8_t>> got;
        uint8_t bytes[1024];
        for (;;) {
            ENetBuffer buffer = {bytes, sizeof bytes};
            ENetAddress from;
            // ENet returns 0 when a receive would block and a negative value on error; either ends
            // the drain.
            int n = enet_socket_receive(socket, &from, &buffer, 1);
            if (n <= 0)
                return got;
            got.emplace_back(bytes, bytes + n);
        }
    }
};

TEST(Discovery, AHostAnswersAFewAsksASecondWithFewerBytes)
{
    std::unique_ptr<NetLink> host = make_host();
    Asker asker;
    for (int i = 0; i < 20; i++)
        asker.send(host->port(), ask_bytes());
    std::vector<std::vector<uint8_t>> answers;
    // The predicate never holds, so poll_until pumps the host for the whole 300 ms while every
    // answer is drained.
    poll_until({host.get()}, [&] {
        for (auto &a : asker.take())
            answers.push_back(a);
        return false;
    }, 300);
    ASSERT_EQ((int)answers.size(), ANSWERS_PER_SECOND);
    Answer read;
    ASSERT_TRUE(read_answer(answers[0].data(), answers[0].size(), &read));
    EXPECT_EQ(read.version, VERSION);
    EXPECT_TRUE(read.room);
    EXPECT_LT(answers[0].size(), ASK_BYTES);
    // Every ask past the limit is counted as ignored, and none is taken for a connection attempt.
    EXPECT_EQ(host->asks_ignored(), 20 - ANSWERS_PER_SECOND);
    EXPECT_EQ(host->strangers_dropped(), 0) << "an ask is no connection attempt";
}

TEST(Discovery, AFinderListsAHostUntilItGoesAndSaysWhenItHasNoRoom)
{
    std::unique_ptr<NetLink> host = make_host(), joiner;
    std::unique_ptr<Finder> finder = Finder::open(host->port(), HOME);
    ASSERT_TRUE(finder);
    // poll_until pumps only the links it is given, so the finder is polled inside each predicate.
    auto listed = [&] { finder->poll(); return !finder->games().empty(); };
    ASSERT_TRUE(poll_until({host.get()}, listed, 2000));
    EXPECT_FALSE(finder->no_network());
    EXPECT_EQ(finder->games()[0].port, host->port());
    EXPECT_TRUE(finder->games()[0].answer.room);
    greet_pair(&host, &joiner, host->port());
    EXPECT_TRUE(poll_until({host.get(), joiner.get()}, [&] { finder->poll(); return !finder->games()[0].answer.room; }, 2500));
    host.reset();
    // Once the host is gone, the row lasts until FORGET_FOUND_MS of silence has passed; the 2000
    // ms on top is slack.
    EXPECT_TRUE(poll_until({joiner.get()}, [&] { finder->poll(); return finder->games().empty(); }, FORGET_FOUND_MS + 2000));
}

// A UDP socket bound to an address of the loopback network (127.0.0.2 and on) that
// sends answers of its own making to a finder.
struct Forger {
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    explicit Forger(uint32_t host)
    {
        ENetAddress at = {host, 0};
        enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
        // Port 0 lets the system choose one. bound records whether binding to that loopback
        // address worked, and the test asserts it before sending.
        bound = enet_socket_bind(socket, &at) == 0;
    }
    ~Forger() { enet_socket_destroy(socket); }
    void send(uint16_t port, const Answer &answer)
    {
        std::vector<uint8_t> bytes = answer_bytes(answer);
        ENetAddress to = {HOME, port};
        ENetBuffer buffer = {bytes.data(), bytes.size()};
        enet_socket_send(socket, &to, &buffer, 1);
    }
    bool bound = false;
};

TEST(Discovery, FiveThousandForgedAnswersNeitherHideTheRealHostNorPassForIt)
{
    std::unique_ptr<NetLink> host = make_host();
    std::unique_ptr<Finder> finder = Finder::open(host->port(), HOME);
    ASSERT_TRUE(finder);
    ASSERT_NE(finder->local_port(), 0);
    // Eight forged addresses with five ports each, answering before the host and
    // all along, under names that read as the host's address, full.
    std::vector<std::unique_ptr<Forger>> forgers;
    for (uint32_t a = 2; a < 10; a++)
        for (int p = 0; p < 5; p++) {
            forgers.push_back(std::make_unique<Forger>(0x7f + (a << 24)));
            ASSERT_TRUE(forgers.back()->bound);
        }
    // The name reads like the real host's address and port, and is marked full.
    const Answer posing = {VERSION, "127.0.0.1:" + std::to_string(host->port()) + "  (CHEIO)", true};
    int sent = 0;
    // Round-robin over the 40 sockets, stopping at 5000 in total, with one finder poll per batch.
    auto forge = [&](int n) {
        for (int i = 0; i < n && sent < 5000; i++, sent++)
            forgers[(size_t)sent % forgers.size()]->send(finder->local_port(), posing);
        finder->poll();
    };
    // The first 1000 are sent before the host is ever pumped, so forged rows fill the list first.
    while (sent < 1000)
        forge(40);
    ASSERT_EQ(finder->games().size(), FOUND_KEPT) << "the list is full of forged rows";
    auto real_listed = [&] {
        forge(40);
        for (const FoundGame &g : finder->games())
            if (g.host == HOME && g.port == host->port())
                return sent == 5000;
        return false;
    };
    ASSERT_TRUE(poll_until({host.get()}, real_listed, 5000)) << sent << " forged answers sent";
    for (const FoundGame &g : finder->games()) {
        EXPECT_EQ(g.answer.machine.find(':'), std::string::npos) << g.answer.machine;
        EXPECT_EQ(g.host == HOME, g.port == host->port()) << "only the host answers from 127.0.0.1";
    }
}

TEST(Discovery, TheAddressesShownAreThisMachinesIPv4OnesButLoopback)
{
    std::vector<std::string> addresses = machine_addresses();
    for (const std::string &a : addresses) {
        in_addr parsed;
        EXPECT_EQ(inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
        EXPECT_NE(a.rfind("127.", 0), 0u) << a;
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), a), 1) << a << " twice";
    }
    EXPECT_FALSE(machine_name().empty());
}

}   // namespace
