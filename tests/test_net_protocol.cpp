// Messages that read well but are out of place in the game's state: from a host or a
// joiner that is not this game's (a raw link stands for it), each is dropped and
// counted, the first said in one line, and nothing of the game moves; and a change
// of the input delay that comes late moves the delay from the step the joiner is at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/net_play.h"
#include "net/watch_play.h"
#include "support/net_links.h"

namespace {

using namespace netlinks;

// Which game the test plays, facing the raw link of the other.
enum class Side { JOINER, HOST };

// Every line the game has for its player now.
std::vector<std::string> notices(NetPlay *play)
{
    std::vector<std::string> lines;
    std::string line;
    while (play->next_notice(&line))
        lines.push_back(line);
    return lines;
}

// A game of Side's role greeted with a raw link of the other role.
struct Facing {
    std::unique_ptr<NetLink> raw;
    std::unique_ptr<NetPlay> play;

    explicit Facing(Side side)
    {
        std::unique_ptr<NetLink> host = make_host(), joiner;
        greet_pair(&host, &joiner, host->port());
        raw = std::move(side == Side::JOINER ? host : joiner);
        play = std::make_unique<NetPlay>(std::move(side == Side::JOINER ? joiner : host));
    }

    // Sends m from the raw side and waits until done holds (3 s at most).
    bool send(const Message &m, const std::function<bool()> &done)
    {
        raw->send(m);
        return poll_until({raw.get()}, done, 3000);
    }
};

Message inputs(uint32_t ack, uint32_t first, uint8_t count)
{
    Message m;
    m.type = MessageType::INPUTS;
    m.inputs.ack = ack;
    m.inputs.first = first;
    m.inputs.count = count;
    return m;
}

struct OutOfPlace {
    const char *name;
    Side side;
    bool started;      // the host started the game first
    Message message;   // what the raw link sends, twice
    const char *said;  // what the line says of it
};

void PrintTo(const OutOfPlace &c, std::ostream *os) { *os << c.name; }

class NetProtocolTest : public ::testing::TestWithParam<OutOfPlace> {};

// The first message out of place is said once, both are counted, and the game
// neither starts, nor changes its delay, nor ends.
TEST_P(NetProtocolTest, AMessageOutOfPlaceIsSaidOnceCountedAndDropped)
{
    const OutOfPlace &c = GetParam();
    Facing game(c.side);
    NetPlay *play = game.play.get();
    uint32_t seed = 0;
    if (c.started && c.side == Side::JOINER) {
        ASSERT_TRUE(game.send(start_message(0x5eed, INPUT_DELAY_STEPS), [&] { return play->started(&seed); }));
    } else if (c.started) {
        play->send_start(0x5eed);
    }
    ASSERT_TRUE(game.send(c.message, [&] { return play->garbage() == 1; })) << "the message was taken";
    ASSERT_TRUE(game.send(c.message, [&] { return play->garbage() == 2; }));
    std::vector<std::string> lines = notices(play);
    ASSERT_EQ(lines.size(), 1u) << "said more than once, or not at all";
    EXPECT_EQ(lines[0].find("dropped a message out of place from 127.0.0.1:"), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    EXPECT_EQ(play->delay_at(1000), (uint32_t)INPUT_DELAY_STEPS);
    EXPECT_EQ(play->started(&seed), c.started && c.side == Side::JOINER);
    EXPECT_EQ(seed, c.started ? 0x5eedu : 0u);   // the host's own seed, or the start taken
    std::string line;
    EXPECT_EQ(play->ended(&line), NetEnd::NONE) << line;
    EXPECT_EQ(play->records_dropped(), 0);
}

// Past: before the start's delay and one character update twice ahead; far: beyond
// two delays and an update past the newest record the joiner has sent.
INSTANTIATE_TEST_SUITE_P(
    Table, NetProtocolTest,
    ::testing::Values(
        OutOfPlace{"delay_before_the_start", Side::JOINER, false, delay_message(40, 20), "DELAY before the start"},
        OutOfPlace{"delay_for_a_past_step", Side::JOINER, true, delay_message(0, 60), "DELAY for step 0, where a change may name steps 30 to 40"},
        OutOfPlace{"delay_for_the_last_step", Side::JOINER, true, delay_message(MAX_STEP, 20), "DELAY for step 2147483647"},
        OutOfPlace{"delay_just_beyond", Side::JOINER, true, delay_message(41, 20), "DELAY for step 41"},
        OutOfPlace{"a_second_start", Side::JOINER, true, start_message(1, 20), "START once the game had started"},
        OutOfPlace{"inputs_acknowledging_the_unsent", Side::JOINER, true, inputs(1000, 10, 1), "INPUTS acknowledging records never sent"},
        OutOfPlace{"inputs_with_a_gap", Side::JOINER, true, inputs(10, 500, 1), "INPUTS leaving a gap of steps"},
        OutOfPlace{"a_greeting_after_the_greeting", Side::JOINER, true, hello_message(VERSION), "HELLO the other player is greeted and plays"},
        OutOfPlace{"a_spectators_ack_from_the_player", Side::JOINER, true, watched_message(0), "WATCHED the other player is greeted and plays"},
        OutOfPlace{"a_start_from_the_joiner", Side::HOST, true, start_message(1, 20), "START from the joiner"},
        OutOfPlace{"a_delay_from_the_joiner", Side::HOST, true, delay_message(40, 20), "DELAY from the joiner"},
        OutOfPlace{"inputs_with_a_gap_on_the_host", Side::HOST, true, inputs(10, 500, 1), "INPUTS leaving a gap of steps"}),
    [](const ::testing::TestParamInfo<OutOfPlace> &info) { return std::string(info.param.name); });

// A change that comes after its step has passed on the joiner moves the delay from
// the step the joiner asked for last, one step a step, and says so; one on time moves
// it from the step named.
TEST(NetProtocol, ALateChangeOfTheDelayMovesFromTheJoinersStepAndSaysIt)
{
    Facing game(Side::JOINER);
    NetPlay *joiner = game.play.get();
    uint32_t seed = 0;
    ASSERT_TRUE(game.send(start_message(1, INPUT_DELAY_STEPS), [&] { return joiner->started(&seed); }));
    for (int s = 0; s < 130; s++)
        joiner->push_local(0);
    uint16_t local = 0, remote = 0;
    ASSERT_FALSE(joiner->step(100, &local, &remote));   // the joiner is at step 100, held
    ASSERT_TRUE(game.send(delay_message(50, 15), [&] { return joiner->delay_at(110) == 15; }));
    std::vector<std::string> lines = notices(joiner);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("input delay now 150 ms from step 100, 50 steps after the host's (the change came late)"), 0u)
        << lines[0];
    EXPECT_EQ(joiner->delay_at(100), 10u) << "the delay jumped";
    EXPECT_EQ(joiner->delay_at(101), 11u);
    // The next change is counted from the step the host named, not from the joiner's.
    ASSERT_TRUE(game.send(delay_message(170, 10), [&] { return joiner->delay_at(180) == 10; }));
    lines = notices(joiner);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("input delay now 100 ms from step 170 (round trip"), 0u) << lines[0];
    EXPECT_EQ(joiner->garbage(), 0);
}

// A spectator's acknowledgement of steps never confirmed, on the host; a batch of
// another game's records, on the spectator: each said once and counted.
TEST(NetProtocol, SpectatorsMessagesOutOfPlaceAreSaidOnceOnEitherSide)
{
    std::unique_ptr<NetLink> host_link = make_host(), joiner_link;
    uint16_t port = host_link->port();
    greet_pair(&host_link, &joiner_link, port);
    NetPlay host(std::move(host_link));
    std::unique_ptr<NetLink> spectator = make_spectator(port);
    NetLink *s = spectator.get();
    ASSERT_EQ(s->state(), LinkState::READY);
    ASSERT_TRUE(poll_until({s}, [&] { return host.spectators() == 1; }, 5000));
    for (int i = 1; i <= 2; i++) {
        s->send(watched_message(500));
        ASSERT_TRUE(poll_until({s, joiner_link.get()}, [&] { return host.garbage() == i; }, 3000));
    }
    std::vector<std::string> lines = notices(&host);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string &l) { return l.find("out of place") == std::string::npos; }),
                lines.end());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("WATCHED beyond the 0 steps confirmed"), std::string::npos) << lines[0];

    // A raw host whose history changes its seed under a spectator that plays along.
    std::unique_ptr<NetLink> raw_host = make_host(), raw_joiner;
    greet_pair(&raw_host, &raw_joiner, raw_host->port());
    std::unique_ptr<NetLink> watch_link = make_spectator(raw_host->port(), raw_host.get());
    ASSERT_EQ(watch_link->state(), LinkState::READY);
    ASSERT_EQ(raw_host->spectators(), 1);
    WatchPlay watch(std::move(watch_link));
    WatchHistory history;
    history.append(1, 2, 50);
    uint32_t seed = 0;
    ASSERT_TRUE(poll_until({raw_host.get()}, [&] { raw_host->serve_spectators(history, 7); return watch.confirmed() == 50; }, 3000));
    history.append(3, 4, 50);
    ASSERT_TRUE(poll_until({raw_host.get()}, [&] { raw_host->serve_spectators(history, 8); return watch.garbage() >= 2; }, 3000));
    EXPECT_TRUE(watch.started(&seed));
    EXPECT_EQ(seed, 7u);
    EXPECT_EQ(watch.confirmed(), 50u) << "another game's records were taken";
    std::string line;
    ASSERT_TRUE(watch.next_notice(&line));
    EXPECT_NE(line.find("HISTORY of another game (seed 8, not 7)"), std::string::npos) << line;
    EXPECT_FALSE(watch.next_notice(&line)) << line;
}

}   // namespace
