// The host's door: a knock lets one connection attempt from its address through,
// for a while; every other attempt is dropped; enet's own traffic always passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/door.h"

namespace {

const uint32_t HOME = 0x0100007f;

std::vector<uint8_t> knock(void)
{
    std::vector<uint8_t> bytes(KNOCK_BYTES);
    knock_bytes(bytes.data());
    return bytes;
}

// The first bytes of enet datagrams: one opening a connection (peer id 0xFFF, with
// the sent-time flag and a session), and one to the peer in slot 3.
const std::vector<uint8_t> ATTEMPT = {0xBF, 0xFF, 0, 1, 0x82, 0xFF, 0, 1};
const std::vector<uint8_t> TO_PEER = {0x80, 0x03, 0, 1, 0x06, 0x01, 0, 1};

DoorVerdict judge(Door *door, uint16_t port, const std::vector<uint8_t> &bytes, uint32_t now)
{
    return door->judge(HOME, port, bytes.data(), bytes.size(), now);
}

TEST(Door, AKnockLetsOneAttemptFromItsAddressThroughForAWhile)
{
    Door door;
    EXPECT_EQ(judge(&door, 5000, ATTEMPT, 100), DoorVerdict::DROPPED) << "no knock";
    EXPECT_EQ(judge(&door, 5000, knock(), 200), DoorVerdict::KNOCK);
    EXPECT_EQ(judge(&door, 5001, ATTEMPT, 210), DoorVerdict::DROPPED) << "another port";
    EXPECT_EQ(door.judge(HOME + 1, 5000, ATTEMPT.data(), ATTEMPT.size(), 210), DoorVerdict::DROPPED) << "another host";
    EXPECT_EQ(judge(&door, 5000, ATTEMPT, 220), DoorVerdict::ENET);
    EXPECT_EQ(judge(&door, 5000, ATTEMPT, 230), DoorVerdict::DROPPED) << "a knock is used once";
    EXPECT_EQ(judge(&door, 5000, knock(), 1000), DoorVerdict::KNOCK);
    EXPECT_EQ(judge(&door, 5000, ATTEMPT, 1000 + KNOCK_VALID_MS + 1), DoorVerdict::DROPPED) << "a stale knock";
    EXPECT_EQ(door.dropped(), 5);
}

TEST(Door, EnetsOwnTrafficAndOtherBytesPass)
{
    Door door;
    std::vector<uint8_t> almost = knock();
    almost.push_back(0);
    for (const std::vector<uint8_t> &bytes : {TO_PEER, std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, almost})
        EXPECT_EQ(judge(&door, 5000, bytes, 10), DoorVerdict::ENET);
    EXPECT_EQ(door.dropped(), 0);
}

TEST(Door, KnocksAreKeptInAFixedRing)
{
    // A flood of knocks from other ports pushes the oldest out; the newest still count.
    Door door;
    judge(&door, 1, knock(), 0);
    for (uint16_t port = 100; port < 100 + KNOCKS_KEPT; port++)
        judge(&door, port, knock(), 1);
    EXPECT_EQ(judge(&door, 1, ATTEMPT, 2), DoorVerdict::DROPPED);
    EXPECT_EQ(judge(&door, 100 + KNOCKS_KEPT - 1, ATTEMPT, 2), DoorVerdict::ENET);
}

}   // namespace
