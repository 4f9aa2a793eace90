// Two games of two machines in one process, in real time, each with its thread
// servicing a real link through the relay: the same steps with the same records,
// the host's start, a desync seen on both sides, and the goodbye.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/net_play.h"
#include "net/watch_history.h"
#include "net/watch_play.h"
#include "support/net_links.h"
#include "support/udp_relay.h"

namespace {

using namespace netlinks;

// Two NetPlays greeted through a relay with the faults given.
struct Pair {
    std::unique_ptr<relay::UdpRelay> wire;
    std::unique_ptr<NetPlay> host, joiner;

    explicit Pair(relay::Faults faults)
    {
        std::unique_ptr<NetLink> host_link = make_host(), joiner_link;
        wire = std::make_unique<relay::UdpRelay>(host_link->port(), faults);
        greet_pair(&host_link, &joiner_link, wire->port());
        host = std::make_unique<NetPlay>(std::move(host_link));
        joiner = std::make_unique<NetPlay>(std::move(joiner_link));
    }
};

// A stand-in game at 10 ms a step: it folds both records into its state, presses
// its own player's keys from a pattern of its own and checksums every 10 steps
// (the joiner's checksums part from step `part_at` on).
struct Game {
    NetPlay *play;
    bool host;
    uint32_t part_at;
    uint32_t step = 0;
    uint32_t state = 1;
    std::string trace;
    std::set<uint16_t> seen_two;

    // Runs the step due, if its records are in.
    void tick(void)
    {
        uint16_t mine, theirs;
        if (!play->step(step, &mine, &theirs))
            return;
        uint16_t one = host ? mine : theirs, two = host ? theirs : mine;
        state = state * 31 + one * 7 + two;
        seen_two.insert(two);
        trace += std::to_string(one) + "," + std::to_string(two) + " ";
        play->push_local((uint16_t)((step * (host ? 7 : 13)) & 0x3ff));
        step++;
        if (step % 10 == 0)
            play->checksum(step / 10, state + (step >= part_at ? 1 : 0));
    }
};

// Plays both games until each ran `steps` steps or `deadline_ms` passed, a step
// every 10 ms at most.
void play(Game &a, Game &b, uint32_t steps, long deadline_ms)
{
    Clock::time_point start = Clock::now();
    while ((a.step < steps || b.step < steps) && ms_since(start) < deadline_ms) {
        long due = ms_since(start) / 10;
        if ((long)a.step <= due && a.step < steps)
            a.tick();
        if ((long)b.step <= due && b.step < steps)
            b.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Faulty {
    const char *name;
    relay::Faults faults;
};

void PrintTo(const Faulty &f, std::ostream *os) { *os << f.name; }

class NetPlayThroughRelay : public ::testing::TestWithParam<Faulty> {};

TEST_P(NetPlayThroughRelay, BothGamesRunTheSameStepsWithTheSameRecords)
{
    Pair pair(GetParam().faults);
    Game host{pair.host.get(), true, ~0u, 0, 1, {}, {}}, joiner{pair.joiner.get(), false, ~0u, 0, 1, {}, {}};
    play(host, joiner, 300, 20000);
    ASSERT_EQ(host.step, 300u);
    ASSERT_EQ(joiner.step, 300u);
    EXPECT_GT(host.seen_two.size(), 100u) << "the joiner's presses did not reach the host";
    EXPECT_EQ(host.trace, joiner.trace);
    std::string line;
    EXPECT_EQ(pair.host->ended(&line), NetEnd::NONE) << line;
    EXPECT_EQ(pair.joiner->ended(&line), NetEnd::NONE) << line;
    EXPECT_EQ(pair.host->garbage() + pair.joiner->garbage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NetPlayThroughRelay,
    ::testing::Values(Faulty{"Constant50ms", {50, 0, 0, 0}},
                      Faulty{"Jitter50pm20Loss5Doubled5", {50, 20, 0.05, 0.05}}),
    [](const ::testing::TestParamInfo<Faulty> &info) { return std::string(info.param.name); });

TEST(NetPlay, TheHostsStartReachesTheJoiner)
{
    Pair pair({20, 0, 0, 0});
    uint32_t seed = 0;
    EXPECT_FALSE(pair.joiner->started(&seed));
    pair.host->send_start(0xc0ffee);
    Clock::time_point sent = Clock::now();
    while (!pair.joiner->started(&seed) && ms_since(sent) < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(seed, 0xc0ffeeu);
    EXPECT_FALSE(pair.host->started(&seed)) << "the host took its own start";
}

TEST(NetPlay, ADesyncEndsBothAtItsTick)
{
    Pair pair({20, 5, 0, 0});
    Game host{pair.host.get(), true, ~0u, 0, 1, {}, {}}, joiner{pair.joiner.get(), false, 55, 0, 1, {}, {}};
    play(host, joiner, 100, 5000);
    std::string host_line, joiner_line;
    Clock::time_point start = Clock::now();
    while ((pair.host->ended(&host_line) == NetEnd::NONE || pair.joiner->ended(&joiner_line) == NetEnd::NONE) &&
           ms_since(start) < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(pair.host->ended(&host_line), NetEnd::DESYNC);
    EXPECT_EQ(pair.joiner->ended(&joiner_line), NetEnd::DESYNC);
    EXPECT_EQ(host_line, "the two games parted at stage tick 6");
    EXPECT_EQ(joiner_line, host_line);
}

TEST(NetPlay, TheOtherGameEndingIsSeenAtOnce)
{
    Pair pair({20, 0, 0, 0});
    pair.host.reset();
    Clock::time_point gone = Clock::now();
    std::string line;
    while (pair.joiner->ended(&line) == NetEnd::NONE && ms_since(gone) < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(pair.joiner->ended(&line), NetEnd::GONE);
    EXPECT_EQ(line, "the other player ended the game");
    EXPECT_LT(ms_since(gone), 1000);
}

// Takes what the host sent a spectator into its history.
void take_batches(NetLink *link, WatchHistory *history, uint32_t *seed)
{
    link->poll(0);
    Message m;
    while (link->next(&m))
        if (m.type == MessageType::HISTORY && history->take(m.history))
            *seed = m.history.seed;
}

// Takes what the host sent a spectator into its history and acknowledges it.
void watch_once(NetLink *link, WatchHistory *history, uint32_t *seed)
{
    take_batches(link, history, seed);
    link->send(watched_message(history->steps()));
}

// The records of steps 0 to steps - 1 as a Game's trace writes them ("1,2 3,4 "), read
// through at(step, &one, &two); a step not held ends the text with its number.
std::string records_as_trace(uint32_t steps, const std::function<bool(uint32_t, uint16_t *, uint16_t *)> &at)
{
    std::string text;
    for (uint32_t s = 0; s < steps; s++) {
        uint16_t one = 0, two = 0;
        if (!at(s, &one, &two))
            return text + "(step " + std::to_string(s) + " not held)";
        text += std::to_string(one) + "," + std::to_string(two) + " ";
    }
    return text;
}

// A spectator that takes what it is sent but owns up to one step more every 100 ms:
// its acknowledgement moves, but it does not keep up.
void creep_once(NetLink *link, WatchHistory *history, uint32_t *ack, Clock::time_point *told)
{
    uint32_t seed;
    take_batches(link, history, &seed);
    if (ms_since(*told) >= 100) {
        *ack = std::min(*ack + 1, history->steps());
        *told = Clock::now();
    }
    link->send(watched_message(*ack));
}

TEST(NetPlayWatched, ASpectatorJoiningMidGameHoldsThePlayersRecordsAndOnesThatDoNotKeepUpAreDropped)
{
    std::unique_ptr<NetLink> host_link = make_host(), joiner_link;
    uint16_t port = host_link->port();
    greet_pair(&host_link, &joiner_link, port);
    NetPlay host_play(std::move(host_link)), joiner_play(std::move(joiner_link));
    host_play.send_start(0xabcd);
    Game host{&host_play, true, ~0u, 0, 1, {}, {}}, joiner{&joiner_play, false, ~0u, 0, 1, {}, {}};
    play(host, joiner, 200, 10000);
    // Three spectators come in the middle: one watches, one stops after its greeting,
    // one creeps a step on every 100 ms.
    std::unique_ptr<NetLink> watching = make_spectator(port), stalled = make_spectator(port),
                             creeping = make_spectator(port);
    WatchHistory seen, crept;
    uint32_t seed = 0, creep_ack = 0;
    Clock::time_point start = Clock::now(), creep_told = start;
    long creep_gone = -1;
    while ((host.step < 700 || joiner.step < 700) && ms_since(start) < 20000) {
        long due = ms_since(start) / 10 + 200;
        if ((long)host.step <= due && host.step < 700)
            host.tick();
        if ((long)joiner.step <= due && joiner.step < 700)
            joiner.tick();
        watch_once(watching.get(), &seen, &seed);
        if (creep_gone < 0)
            creep_once(creeping.get(), &crept, &creep_ack, &creep_told);
        if (creep_gone < 0 && creeping->state() == LinkState::GONE)
            creep_gone = ms_since(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(host.step, 700u);
    ASSERT_EQ(joiner.step, 700u);
    EXPECT_EQ(host.trace, joiner.trace);
    EXPECT_LT(ms_since(start), 5000 + WATCH_STALL_MS) << "the players waited on a spectator";
    poll_until({watching.get()}, [&] { watch_once(watching.get(), &seen, &seed); return seen.steps() >= 700; }, 3000);
    EXPECT_EQ(seed, 0xabcdu);
    // The spectator's records are the players' own, step for step, from the start.
    EXPECT_EQ(records_as_trace(700, [&](uint32_t s, uint16_t *one, uint16_t *two) { return seen.at(s, one, two); }),
              host.trace);
    EXPECT_EQ(host_play.spectators(), 1) << "the stalled or the creeping spectator was not dropped";
    EXPECT_GT(creep_ack, 10u) << "its acknowledgement moved";
    EXPECT_GE(creep_gone, 0) << "the creeping spectator kept its place";
    EXPECT_LE(creep_gone, WATCH_STALL_MS + 500);
    EXPECT_EQ(creeping->reason(), "dropped by 127.0.0.1:" + std::to_string(port) +
                                      ": this spectator fell too far behind the game");
    ::testing::Test::RecordProperty("creeping_dropped_ms", (int)creep_gone);
    EXPECT_TRUE(poll_until({stalled.get()}, [&] { return stalled->state() == LinkState::GONE; }, 3000));
    EXPECT_EQ(stalled->reason(), "dropped by 127.0.0.1:" + std::to_string(port) +
                                     ": this spectator fell too far behind the game");
    std::string line;
    EXPECT_EQ(host_play.ended(&line), NetEnd::NONE) << line;
}

TEST(NetPlayWatched, ASpectatorOfAWaitingGameLearnsTheSeedAtTheStartAndEveryStepAfter)
{
    std::unique_ptr<NetLink> host_link = make_host(), joiner_link;
    uint16_t port = host_link->port();
    greet_pair(&host_link, &joiner_link, port);
    NetPlay host_play(std::move(host_link)), joiner_play(std::move(joiner_link));
    WatchPlay watch(make_spectator(port));
    uint32_t seed = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(watch.started(&seed)) << "a game not begun was watched";
    host_play.send_start(0x5eed);
    Game host{&host_play, true, ~0u, 0, 1, {}, {}}, joiner{&joiner_play, false, ~0u, 0, 1, {}, {}};
    play(host, joiner, 300, 10000);
    Clock::time_point start = Clock::now();
    while (watch.confirmed() < 300 && ms_since(start) < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(watch.started(&seed));
    EXPECT_EQ(seed, 0x5eedu);
    EXPECT_EQ(records_as_trace(300, [&](uint32_t s, uint16_t *one, uint16_t *two) { return watch.step(s, one, two); }),
              host.trace);
    EXPECT_EQ(watch.garbage(), 0);
    std::string line;
    EXPECT_FALSE(watch.gone(&line)) << line;
}

TEST(NetLinkWatched, SpectatorsNeverTakeThePlayersPlaceAndANinthIsRefused)
{
    std::unique_ptr<NetLink> host = make_host();
    NetLink *h = host.get();
    std::vector<std::unique_ptr<NetLink>> spectators;
    for (int i = 0; i < MAX_SPECTATORS + 1; i++) {
        std::string error;
        spectators.push_back(NetLink::watch("127.0.0.1", h->port(), VERSION, &error));
        ASSERT_TRUE(spectators.back()) << error;
        NetLink *s = spectators.back().get();
        EXPECT_TRUE(poll_until({h, s}, [&] { return s->state() != LinkState::WAITING; }, 5000));
    }
    for (int i = 0; i < MAX_SPECTATORS; i++)
        EXPECT_EQ(spectators[i]->state(), LinkState::READY) << i << ": " << spectators[i]->reason();
    EXPECT_EQ(spectators.back()->state(), LinkState::REFUSED);
    EXPECT_EQ(spectators.back()->reason(), "refused by 127.0.0.1:" + std::to_string(h->port()) + ": the game is full");
    EXPECT_EQ(h->state(), LinkState::WAITING) << "a spectator took the player's place";
    EXPECT_EQ(h->spectators(), MAX_SPECTATORS);
    std::unique_ptr<NetLink> joiner;
    greet_pair(&host, &joiner, h->port());
    EXPECT_EQ(joiner->state(), LinkState::READY);
}

// In the host's menu (no player yet, nothing confirmed) a spectator whose link
// thread runs keeps its place; one that says nothing gives its place up after
// WATCH_SILENT_MS, and the host says why.
TEST(NetLinkWatched, ASpectatorSilentInTheHostsMenuGivesItsPlaceUp)
{
    std::unique_ptr<NetLink> host = make_host();
    NetLink *h = host.get();
    std::vector<std::unique_ptr<NetLink>> links;
    for (int i = 0; i < 2; i++) {
        std::string error;
        links.push_back(NetLink::watch("127.0.0.1", h->port(), VERSION, &error));
        NetLink *s = links.back().get();
        ASSERT_TRUE(poll_until({h, s}, [&] { return s->state() == LinkState::READY; }, 3000)) << s->reason();
    }
    std::unique_ptr<NetLink> silent = std::move(links[1]);
    WatchPlay talking(std::move(links[0]));
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(poll_until({h, silent.get()}, [&] { return silent->state() == LinkState::GONE; }, WATCH_SILENT_MS + 2000));
    long gone = ms_since(start);
    poll_until({h}, [] { return false; }, 1000);
    EXPECT_GE(gone, WATCH_SILENT_MS - 100);   // silent since its greeting, a moment before
    EXPECT_LE(gone, WATCH_SILENT_MS + 500);
    EXPECT_EQ(h->spectators(), 1);
    EXPECT_EQ(h->state(), LinkState::WAITING);
    std::string line, lines;
    EXPECT_FALSE(talking.gone(&line)) << line;
    while (h->next_notice(&line))
        lines += line + "\n";
    EXPECT_NE(lines.find("dropped the spectator at 127.0.0.1:"), std::string::npos) << lines;
    EXPECT_NE(lines.find(": it said nothing for 3 s\n"), std::string::npos) << lines;
    ::testing::Test::RecordProperty("silent_dropped_ms", (int)gone);
}

}   // namespace
