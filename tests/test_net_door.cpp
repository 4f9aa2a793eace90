// The host's door: a knock is answered with its address's cookie and nothing is
// kept; an attempt passes only with the cookie of its own address and port, for a
// while; enet's own traffic always passes; the lines about strangers come at most
// once a second, with a count; a knock repeated at once is not answered twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/door.h"
#include "support/net_links.h"

namespace {

using netlinks::attempt_bytes;
using netlinks::knock;

const uint32_t HOME = 0x0100007f, OTHER = 0x0200007f;

DoorVerdict judge(const Door &door, uint32_t host, uint16_t port, const std::vector<uint8_t> &bytes, uint32_t now)
{
    return door.judge(host, port, bytes.data(), bytes.size(), now);
}

TEST(Door, AnAttemptPassesOnlyWithItsOwnAddresssCookieForAWhile)
{
    const Door door(11, 22);
    const uint32_t at = 3 * COOKIE_EPOCH_MS + 100;
    const uint32_t cookie = door.cookie(HOME, 5000, at);
    EXPECT_EQ(judge(door, HOME, 5000, knock(), at), DoorVerdict::KNOCK);
    struct Case {
        const char *what;
        uint32_t host;
        uint16_t port;
        uint32_t carried, now;
        DoorVerdict verdict;
    } cases[] = {
        {"its cookie", HOME, 5000, cookie, at, DoorVerdict::ENET},
        {"again: nothing was used up", HOME, 5000, cookie, at + 1, DoorVerdict::ENET},
        {"in the next epoch", HOME, 5000, cookie, at + COOKIE_EPOCH_MS, DoorVerdict::ENET},
        {"two epochs on", HOME, 5000, cookie, at + 2 * COOKIE_EPOCH_MS, DoorVerdict::DROPPED},
        {"from another port", HOME, 5001, cookie, at, DoorVerdict::DROPPED},
        {"from another host", OTHER, 5000, cookie, at, DoorVerdict::DROPPED},
        {"no cookie", HOME, 5000, 0, at, DoorVerdict::DROPPED},
        {"a cookie a bit off", HOME, 5000, cookie ^ 1, at, DoorVerdict::DROPPED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judge(door, c.host, c.port, attempt_bytes(7, c.carried), c.now), c.verdict) << c.what;
    const Door other(11, 23);
    EXPECT_NE(other.cookie(HOME, 5000, at), cookie) << "another secret, another cookie";
    EXPECT_NE(door.cookie(HOME, 5001, at), cookie);
    EXPECT_NE(door.cookie(OTHER, 5000, at), cookie);
    EXPECT_NE(Door().cookie(HOME, 5000, at), Door().cookie(HOME, 5000, at)) << "each run draws its secret";
}

TEST(Door, OnlyAnAttemptAsEnetWritesItPassesAndEnetsOtherTrafficAlways)
{
    const Door door(1, 2);
    const uint32_t cookie = door.cookie(HOME, 5000, 10);
    std::vector<uint8_t> longer = attempt_bytes(7, cookie), no_time = attempt_bytes(7, cookie),
                         other_command = attempt_bytes(7, cookie), almost_knock = knock();
    longer.push_back(0);
    no_time[0] &= 0x7F;   // without the sent-time flag its command would be read two bytes early
    other_command[4] = 0x86;
    almost_knock.push_back(0);
    for (const std::vector<uint8_t> &bytes : {longer, no_time, other_command})
        EXPECT_EQ(judge(door, HOME, 5000, bytes, 10), DoorVerdict::DROPPED);
    const std::vector<uint8_t> to_peer = {0x80, 0x03, 0, 1, 0x06, 0x01, 0, 1};
    for (const std::vector<uint8_t> &bytes : {to_peer, std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, almost_knock})
        EXPECT_EQ(judge(door, HOME, 5000, bytes, 10), DoorVerdict::ENET);
}

TEST(Door, TheAnswerToAKnockCarriesTheCookieInFewerBytes)
{
    uint8_t bytes[COOKIE_BYTES];
    cookie_bytes(0xA1B2C3D4, bytes);
    uint32_t cookie = 0;
    ASSERT_TRUE(read_cookie(bytes, sizeof bytes, &cookie));
    EXPECT_EQ(cookie, 0xA1B2C3D4u);
    EXPECT_FALSE(read_cookie(bytes, sizeof bytes - 1, &cookie));
    std::vector<uint8_t> k = knock();
    EXPECT_FALSE(read_cookie(k.data(), k.size(), &cookie));
    EXPECT_LT(COOKIE_BYTES, KNOCK_BYTES);
}

TEST(KnockEcho, AKnockRepeatedJustAfterItsAnswerIsNotAnsweredAgain)
{
    KnockEcho echo;
    EXPECT_TRUE(echo.answer(HOME, 5000, 100));
    EXPECT_FALSE(echo.answer(HOME, 5000, 100 + KNOCK_REPEAT_MS - 1));
    EXPECT_TRUE(echo.answer(HOME, 5001, 150)) << "another port";
    EXPECT_TRUE(echo.answer(OTHER, 5000, 150)) << "another host";
    EXPECT_TRUE(echo.answer(HOME, 5000, 100 + KNOCK_REPEAT_MS)) << "a joining game's next knock";
    // A flood of one knock from 64 ports, 100 times each within KNOCK_REPEAT_MS: about one answer a port.
    int answered = 0;
    for (int round = 0; round < 100; round++)
        for (uint16_t port = 20000; port < 20064; port++)
            answered += echo.answer(HOME, port, 1000 + (uint32_t)round / 2) ? 1 : 0;
    EXPECT_LE(answered, 64 + 64 / 8);
    // Knocks from 100,000 other places push those out: they are then answered again.
    for (uint32_t host = 1; host <= 100000; host++)
        echo.answer(host, 1, 1100);
    EXPECT_TRUE(echo.answer(HOME, 20000, 1101));
}

TEST(LineLimit, SaysAtMostALineASecondWithTheCountHeldBack)
{
    LineLimit limit;
    std::deque<std::string> said;
    limit.say("a", 1000, &said);                 // a quiet while: at once
    for (uint32_t t = 1010; t < 1500; t += 10)   // 49 more within the second: held
        limit.say("b" + std::to_string(t), t, &said);
    limit.flush(1999, &said);
    EXPECT_EQ(said, std::deque<std::string>{"a"});
    limit.flush(2000, &said);
    limit.say("c", 2500, &said);   // within a second of the count: held
    limit.say("d", 4000, &said);   // said with c
    limit.say("e", 4500, &said);   // held, then said alone
    limit.flush(5499, &said);
    limit.flush(5500, &said);
    EXPECT_EQ(said, (std::deque<std::string>{"a", "turned away 49 peers since the last line; the last: b1490",
                                             "turned away 2 peers since the last line; the last: d", "e"}));
}

}   // namespace
