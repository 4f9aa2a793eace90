// Lockstep of two games joined by an in-memory link that delays, jitters, drops,
// doubles and reorders datagrams, in virtual milliseconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/input_delay.h"
#include "net/lockstep.h"
#include "net/message.h"

namespace {

// What the in-memory link does to each datagram.
struct LinkFaults {
    int delay_ms = 0;
    int jitter_ms = 0;      // each datagram: delay plus or minus up to this (reorders them)
    double loss = 0;        // share of datagrams dropped
    double duplicate = 0;   // share sent twice
};

// A datagram on its way, with the millisecond it arrives.
struct InFlight {
    int at;
    std::vector<uint8_t> bytes;
};

// One direction of the link.
struct Wire {
    LinkFaults faults;
    std::vector<InFlight> flying;
    std::mt19937 random{7};

    // Sends bytes at millisecond now, as the faults say.
    void send(int now, const std::vector<uint8_t> &bytes)
    {
        std::uniform_real_distribution<double> chance(0, 1);
        std::uniform_int_distribution<int> jitter(-faults.jitter_ms, faults.jitter_ms);
        if (chance(random) < faults.loss)
            return;
        int copies = chance(random) < faults.duplicate ? 2 : 1;
        for (int i = 0; i < copies; i++)
            flying.push_back({now + std::max(0, faults.delay_ms + jitter(random)), bytes});
    }

    // Hands every datagram due by now to the lockstep, through the message reader.
    void deliver(int now, Lockstep *to)
    {
        for (size_t i = 0; i < flying.size();) {
            if (flying[i].at > now) {
                i++;
                continue;
            }
            Message message;
            ASSERT_TRUE(read_message(flying[i].bytes.data(), flying[i].bytes.size(), &message));
            ASSERT_EQ(message.type, MessageType::INPUTS);
            EXPECT_TRUE(to->receive(message.inputs));
            flying.erase(flying.begin() + i);
        }
    }
};

// The steps a game is asked for: only those with a callback due. The stand-in game
// is asked every step for half a second (a scroll's 10 ms callback runs), then only
// every tenth step (the character updates' 100 ms) for the next half.
bool asked(uint32_t step) { return step % 10 == 0 || step / 50 % 2 == 0; }

// A stand-in game: its state folds both players' records at each step it is asked
// for (player one is the host's), its own player presses at random, and it checks
// every 10 steps.
struct Peer {
    Lockstep lockstep;
    bool host;
    uint32_t step = 0;
    uint32_t state = 1;
    std::string trace;
    std::set<uint16_t> seen_two;   // the joiner's records this game used
    std::mt19937 presses;

    Peer(bool is_host, unsigned seed, int delay_steps = INPUT_DELAY_STEPS)
        : lockstep(delay_steps), host(is_host), presses(seed) {}

    // Runs every step whose records are in, up to last, skipping those not asked for;
    // each step asked samples the records it sends ahead, as the game's source does.
    void run_until(uint32_t last)
    {
        for (; step < last; step++) {
            if (!asked(step))
                continue;
            while (lockstep.local_steps() < lockstep.sample_until(step))
                lockstep.push_local((uint16_t)(presses() & ((1 << RECORD_BITS) - 1)));
            if (!lockstep.ready(step))
                return;
            uint16_t mine = lockstep.local(step), theirs = lockstep.remote(step);
            uint16_t one = host ? mine : theirs, two = host ? theirs : mine;
            state = state * 31 + one * 7 + two;
            seen_two.insert(two);
            trace += std::to_string(step) + ":" + std::to_string(one) + "," + std::to_string(two) + " ";
            if (step % 10 == 0)
                lockstep.local_checksum(step / 10, state);
        }
    }

    std::vector<uint8_t> outgoing() const
    {
        Message m;
        m.type = MessageType::INPUTS;
        m.inputs = lockstep.outgoing();
        return write_message(m);
    }
};

// Two peers on a link; each sends its batch every 10 ms, as the game's tick does.
struct Match {
    Peer host{true, 1}, joiner{false, 2};
    Wire to_joiner, to_host;
    int now = 0;

    Match(LinkFaults there, LinkFaults back) { to_joiner.faults = there, to_host.faults = back; }

    // Plays until both peers ran `steps` steps or `deadline_ms` passed; steps may run
    // no faster than one per 10 ms.
    void play(uint32_t steps, int deadline_ms)
    {
        for (; now < deadline_ms && (host.step < steps || joiner.step < steps); now++) {
            to_host.deliver(now, &host.lockstep);
            to_joiner.deliver(now, &joiner.lockstep);
            if (now % 10 == 0) {
                host.run_until(std::min<uint32_t>(steps, now / 10 + 1));
                joiner.run_until(std::min<uint32_t>(steps, now / 10 + 1));
                to_joiner.send(now, host.outgoing());
                to_host.send(now, joiner.outgoing());
            }
        }
    }
};

struct LinkCase {
    const char *name;
    LinkFaults faults;
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }

class LockstepLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LockstepLinkTest, BothGamesRunTheSameStepsWithTheSameRecords)
{
    Match match(GetParam().faults, GetParam().faults);
    match.play(3000, 120000);
    ASSERT_EQ(match.host.step, 3000u) << "the host was held at step " << match.host.step;
    ASSERT_EQ(match.joiner.step, 3000u) << "the joiner was held at step " << match.joiner.step;
    // The joiner's presses really reached the host (random records of every bit).
    EXPECT_GT(match.host.seen_two.size(), 500u);
    EXPECT_EQ(match.host.trace, match.joiner.trace);
    EXPECT_EQ(match.host.state, match.joiner.state);
    EXPECT_EQ(match.host.lockstep.desync_tick(), -1);
    EXPECT_EQ(match.joiner.lockstep.desync_tick(), -1);
    // A game in step never sends beyond the window.
    EXPECT_EQ(match.host.lockstep.dropped_records(), 0);
    EXPECT_EQ(match.joiner.lockstep.dropped_records(), 0);
}

// Two games as they play in real time, in virtual milliseconds: each sends its batch
// every send_every_ms(delay), both start when the host's start reaches the joiner (the host
// waits as long), and a step that waits is not caught up afterwards (the game's pace
// owes nothing): every 10 ms a game is held is 10 ms of the game lost.
struct PacedMatch {
    Peer host, joiner;
    Wire to_joiner, to_host;
    int joiner_starts;
    int sent_at[2] = {-1000, -1000};   // host, joiner: when each last sent its batch
    int now = 0;
    long held_ms[2] = {0, 0};   // host, joiner: time each game stood waiting
    // host, joiner: until when each game's timer stands still (a rest on its thread, a
    // busy machine); its steps then come at once, as missed callbacks do
    int stalled_until[2] = {0, 0};

    PacedMatch(LinkFaults faults, int delay_steps)
        : host(true, 1, delay_steps), joiner(false, 2, delay_steps), joiner_starts(faults.delay_ms)
    {
        to_joiner.faults = to_host.faults = faults;
    }

    // Plays until virtual millisecond until.
    void play(int until)
    {
        for (; now < until; now++) {
            to_host.deliver(now, &host.lockstep);
            to_joiner.deliver(now, &joiner.lockstep);
            deliver_changes();
            if (now >= joiner_starts && (now - joiner_starts) % 10 == 0) {
                if (now >= stalled_until[0])
                    pace(host, now - joiner_starts, &held_ms[0]);
                if (now >= stalled_until[1])
                    pace(joiner, now - joiner_starts, &held_ms[1]);
            }
            if (now >= joiner_starts && now - sent_at[0] >= send_every_ms((int)host.lockstep.delay_at(host.step))) {
                to_joiner.send(now, host.outgoing());
                sent_at[0] = now;
            }
            if (now >= joiner_starts && now - sent_at[1] >= send_every_ms((int)joiner.lockstep.delay_at(joiner.step))) {
                to_host.send(now, joiner.outgoing());
                sent_at[1] = now;
            }
        }
    }

    // The host looks at the link's round trip, as it does once a second, and a change
    // of delay it asks for reaches the joiner one way later.
    void look(uint32_t round_trip_ms)
    {
        int in_use = (int)host.lockstep.delay_wanted();
        if (host.step < host.lockstep.change_done())
            return;
        int wanted = delay_after_look(in_use, round_trip_ms, &looks_lower);
        if (wanted == in_use)
            return;
        uint32_t from = delay_change_step(host.step, (int)host.lockstep.delay_at(host.step));
        host.lockstep.change_delay(from, wanted);
        changes.push_back({now + (int)round_trip_ms / 2, from, wanted});
    }

    // Hands the joiner the changes of delay due by now.
    void deliver_changes(void)
    {
        for (size_t i = 0; i < changes.size();)
            if (changes[i].at <= now) {
                EXPECT_LE(joiner.step, changes[i].from) << "the joiner learnt of a change after its step";
                joiner.lockstep.change_delay(changes[i].from, changes[i].delay);
                changes.erase(changes.begin() + i);
            } else {
                i++;
            }
    }

    // A change of delay on its way to the joiner.
    struct Change {
        int at;
        uint32_t from;
        int delay;
    };
    std::vector<Change> changes;
    int looks_lower = 0;

    // One 10 ms tick of a game that started `since` ms ago and has stood *held ms.
    static void pace(Peer &peer, int since, long *held)
    {
        uint32_t due = (uint32_t)((since - *held) / 10 + 1);
        peer.run_until(due);
        if (peer.step < due)
            *held += 10;
    }
};

struct LongLink {
    const char *name;
    LinkFaults faults;
    int delay_steps;   // what the host chooses for the link's round trip
};

void PrintTo(const LongLink &c, std::ostream *os) { *os << c.name; }

class LockstepDelayTest : public ::testing::TestWithParam<LongLink> {};

// The delay chosen from the round trip keeps both games at full speed (a game stands
// still for under 3% of the time, the start's wait for the first records aside), and
// both run the same steps with the same records.
TEST_P(LockstepDelayTest, TheDelayChosenForTheRoundTripKeepsFullSpeed)
{
    const LinkFaults &f = GetParam().faults;
    const int delay = input_delay_steps((uint32_t)(2 * f.delay_ms));
    EXPECT_EQ(delay, GetParam().delay_steps);
    PacedMatch match(f, delay);
    match.play(2000);
    const long start_held[2] = {match.held_ms[0], match.held_ms[1]};
    const int play_ms = 60000;
    match.play(2000 + play_ms);
    EXPECT_LT(match.held_ms[0] - start_held[0], play_ms * 3 / 100) << "the host stood still";
    EXPECT_LT(match.held_ms[1] - start_held[1], play_ms * 3 / 100) << "the joiner stood still";
    const size_t common = std::min(match.host.trace.size(), match.joiner.trace.size());
    EXPECT_GT(match.host.step, 5000u);
    EXPECT_EQ(match.host.trace.substr(0, common), match.joiner.trace.substr(0, common));
    EXPECT_EQ(match.host.lockstep.desync_tick(), -1);
    EXPECT_EQ(match.host.lockstep.dropped_records() + match.joiner.lockstep.dropped_records(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LockstepDelayTest,
    ::testing::Values(LongLink{"Loopback", {0, 0, 0, 0}, 10},
                      LongLink{"Each50ms", {50, 0, 0, 0}, 17},
                      LongLink{"Each50pm20msLoss5", {50, 20, 0.05, 0}, 17},
                      LongLink{"Each150ms", {150, 0, 0, 0}, 32},
                      LongLink{"Each150pm40msLoss5", {150, 40, 0.05, 0}, 32},
                      LongLink{"Each300ms", {300, 0, 0, 0}, 56}),
    [](const ::testing::TestParamInfo<LongLink> &info) { return std::string(info.param.name); });

// Whatever the round trip measured, the delay chosen is one a start can say, and a
// longer round trip never has a shorter one.
TEST(LockstepDelay, TheDelayGrowsWithTheRoundTripWithinWhatAStartCanSay)
{
    int before = input_delay_steps(0);
    EXPECT_EQ(before, MIN_DELAY_STEPS);
    for (uint32_t rtt = 1; rtt < 3000; rtt++) {
        int delay = input_delay_steps(rtt);
        ASSERT_GE(delay, before) << rtt;
        before = delay;
    }
    EXPECT_EQ(input_delay_steps(0xffffffffu), MAX_DELAY_STEPS);
}

// Plays match for ms with the host looking at the round trip once a second, and
// returns how long each game stood still meanwhile (the larger of the two). After
// each look one game's timer may stand still for stall_ms, the host's and the
// joiner's in turn, and then catch up.
long play_looking(PacedMatch &match, int ms, int stall_ms = 0)
{
    const long held_before = std::max(match.held_ms[0], match.held_ms[1]);
    for (int end = match.now + ms; match.now < end;) {
        match.play(std::min(end, match.now + DELAY_LOOK_EVERY_MS));
        match.look((uint32_t)(2 * match.to_joiner.faults.delay_ms));
        if (match.now < end)
            match.stalled_until[match.now / DELAY_LOOK_EVERY_MS % 2] = match.now + stall_ms;
    }
    return std::max(match.held_ms[0], match.held_ms[1]) - held_before;
}

// A link that grows from 50 to 150 ms each way, and back: the host moves the delay to
// what the link asks, both games move at the step it names, and once the change is
// done they are at full speed again, running the same steps with the same records.
// While the delay moves, each game's timer stands still now and then (a steps asked
// only when a callback is due, and then in a burst): no record is ever dropped.
TEST(LockstepDelayChange, TheDelayFollowsALinkThatGrowsAndShrinks)
{
    const int stall_ms = 300;
    PacedMatch match({50, 0, 0, 0}, input_delay_steps(100));
    play_looking(match, 6000, stall_ms);
    EXPECT_EQ(match.host.lockstep.delay_wanted(), 17u) << "a steady link changed the delay";
    match.to_joiner.faults.delay_ms = match.to_host.faults.delay_ms = 150;
    play_looking(match, 5000, stall_ms);
    EXPECT_EQ(match.host.lockstep.delay_wanted(), (uint32_t)input_delay_steps(300));
    EXPECT_LT(play_looking(match, 20000), 20000 * 3 / 100) << "the longer delay does not keep full speed";
    match.to_joiner.faults.delay_ms = match.to_host.faults.delay_ms = 50;
    play_looking(match, (LOWER_AFTER_LOOKS + 3) * DELAY_LOOK_EVERY_MS, stall_ms);
    EXPECT_EQ(match.host.lockstep.delay_wanted(), 17u) << "the delay stayed long on a short link";
    EXPECT_LT(play_looking(match, 20000), 20000 * 3 / 100);
    EXPECT_EQ(match.joiner.lockstep.delay_wanted(), match.host.lockstep.delay_wanted());
    EXPECT_EQ(match.joiner.lockstep.change_from(), match.host.lockstep.change_from());
    const size_t common = std::min(match.host.trace.size(), match.joiner.trace.size());
    EXPECT_GT(match.joiner.step, 5000u);
    EXPECT_EQ(match.host.trace.substr(0, common), match.joiner.trace.substr(0, common));
    EXPECT_EQ(match.host.lockstep.desync_tick(), -1);
    EXPECT_EQ(match.host.lockstep.dropped_records() + match.joiner.lockstep.dropped_records(), 0);
}

// A change moves the delay one step a step from the step named, and a later change
// starts from where the last one has moved it to.
TEST(LockstepDelayChange, MovesOneStepAStepFromTheStepNamed)
{
    Lockstep lockstep(20);
    ASSERT_TRUE(lockstep.change_delay(100, 23));
    const uint32_t up[] = {20, 20, 21, 22, 23, 23};
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_EQ(lockstep.delay_at(99 + i), up[i]) << "step " << 99 + i;
    EXPECT_EQ(lockstep.change_done(), 103u);
    EXPECT_FALSE(lockstep.change_delay(99, 10)) << "a change from before the last one's step";
    ASSERT_TRUE(lockstep.change_delay(102, 10));
    const uint32_t down[] = {22, 21, 20, 19};
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(lockstep.delay_at(102 + i), down[i]) << "step " << 102 + i;
    EXPECT_EQ(lockstep.delay_at(200), 10u);
    EXPECT_EQ(lockstep.start_delay(), 20u);
}

struct Look {
    const char *name;
    int in_use;
    uint32_t round_trip_ms;
    int looks_lower_before;
    int delay_after;
    int looks_lower_after;
};

void PrintTo(const Look &c, std::ostream *os) { *os << c.name; }

class DelayLookTest : public ::testing::TestWithParam<Look> {};

// A look at the round trip lengthens the delay at once, shortens it only after
// several looks in a row ask for it, and leaves a wavering link's alone.
TEST_P(DelayLookTest, ChangesTheDelayOnlyWhenTheLinkAsks)
{
    const Look &c = GetParam();
    int looks_lower = c.looks_lower_before;
    EXPECT_EQ(delay_after_look(c.in_use, c.round_trip_ms, &looks_lower), c.delay_after);
    EXPECT_EQ(looks_lower, c.looks_lower_after);
}

// input_delay_steps: 100 ms round trip -> 17, 300 ms -> 32, 310 ms -> 33, 330 ms -> 34.
INSTANTIATE_TEST_SUITE_P(
    Table, DelayLookTest,
    ::testing::Values(Look{"the_same_link", 17, 100, 0, 17, 0},
                      Look{"one_step_more_is_wavering", 32, 310, 0, 32, 0},
                      Look{"two_steps_more_at_once", 32, 330, 3, 34, 0},
                      Look{"a_much_longer_link_at_once", 17, 300, 0, 32, 0},
                      Look{"one_step_less_is_wavering", 34, 310, 2, 34, 0},
                      Look{"shorter_counts_a_look", 32, 100, 0, 32, 1},
                      Look{"shorter_at_the_last_look", 32, 100, LOWER_AFTER_LOOKS - 1, 17, 0}),
    [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });

// The delay of one character update, on a link it does not cover: the games stand
// still for much of the time (what the chosen delay spares them).
TEST(LockstepDelay, OneUpdateOnA150msLinkHoldsTheGames)
{
    PacedMatch match({150, 0, 0, 0}, INPUT_DELAY_STEPS);
    match.play(20000);
    EXPECT_GT(match.held_ms[0], 20000 * 3 / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LockstepLinkTest,
    ::testing::Values(LinkCase{"Perfect", {0, 0, 0, 0}},
                      LinkCase{"Constant50ms", {50, 0, 0, 0}},
                      LinkCase{"Jitter50pm20Loss5", {50, 20, 0.05, 0}},
                      LinkCase{"ReorderedAndDoubled", {30, 30, 0.1, 0.3}},
                      LinkCase{"HalfLost", {20, 5, 0.5, 0}}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

TEST(Lockstep, ALateInputHoldsTheStepUntilItArrives)
{
    // The joiner's records take 400 ms to arrive: the host runs its first ten steps
    // (empty records on both sides) and then waits, while the joiner gets ahead
    // only by the input delay (the host waiting at step 10 sampled its records to 20).
    Match match({0, 0, 0, 0}, {400, 0, 0, 0});
    match.play(100, 300);
    EXPECT_EQ(match.host.step, (uint32_t)INPUT_DELAY_STEPS);
    EXPECT_EQ(match.joiner.step, (uint32_t)(2 * INPUT_DELAY_STEPS + 1));
    EXPECT_FALSE(match.host.lockstep.ready(INPUT_DELAY_STEPS));
    // Then both go on, at the pace the 400 ms allow: 20 steps a round trip.
    match.play(100, 5000);
    EXPECT_EQ(match.host.step, 100u);
    EXPECT_EQ(match.host.trace, match.joiner.trace);
}

TEST(Lockstep, AChecksumMismatchIsSeenByBothAtItsTick)
{
    Match match({20, 10, 0.05, 0}, {20, 10, 0.05, 0});
    match.play(200, 10000);
    ASSERT_EQ(match.joiner.lockstep.desync_tick(), -1);
    match.joiner.state ^= 1;   // the joiner's game parts from the host's before step 200
    match.play(400, 20000);
    EXPECT_EQ(match.host.lockstep.desync_tick(), 20);
    EXPECT_EQ(match.joiner.lockstep.desync_tick(), 20);
}

TEST(Lockstep, BatchesThatCannotComeFromAGameInStepAreRefused)
{
    Lockstep lockstep;
    InputBatch gap;
    gap.first = INPUT_DELAY_STEPS + 1;   // the record of step 10 never came
    gap.count = 1;
    EXPECT_FALSE(lockstep.receive(gap));
    InputBatch unsent_ack;
    unsent_ack.ack = INPUT_DELAY_STEPS + 5;   // acknowledges records never sent
    unsent_ack.first = INPUT_DELAY_STEPS;
    unsent_ack.count = 1;
    EXPECT_FALSE(lockstep.receive(unsent_ack));
    InputBatch far_checksum;
    far_checksum.first = INPUT_DELAY_STEPS;
    far_checksum.count = 1;
    far_checksum.has_checksum = true;
    far_checksum.tick = 100000;
    EXPECT_FALSE(lockstep.receive(far_checksum));
    EXPECT_FALSE(lockstep.ready(INPUT_DELAY_STEPS));
    InputBatch good = far_checksum;
    good.tick = 1;
    EXPECT_TRUE(lockstep.receive(good));
    EXPECT_TRUE(lockstep.remote_steps() == INPUT_DELAY_STEPS + 1u);
}

TEST(Lockstep, RecordsBeyondTheWindowAreDroppedAndCounted)
{
    // A peer floods full batches, each starting where the last left off: 200,000
    // batches of 64 records. Only the window is kept; memory does not grow.
    Lockstep lockstep;
    const uint32_t window = lockstep.local_steps() + MAX_DELAY_STEPS + 1;
    InputBatch flood;
    flood.count = MAX_RECORDS;
    for (int i = 0; i < 200000; i++) {
        flood.first = lockstep.remote_steps();
        lockstep.receive(flood);
    }
    EXPECT_EQ(lockstep.remote_steps(), window);
    EXPECT_EQ(lockstep.dropped_records(), 200000L * MAX_RECORDS - (window - INPUT_DELAY_STEPS));
    EXPECT_LE(lockstep.ring_steps(), 4u * MAX_DELAY_STEPS + 8u);
    // The game still runs: each local record opens the window by one step.
    Lockstep other;
    for (uint32_t step = INPUT_DELAY_STEPS; step < 1000; step++) {
        lockstep.push_local(1);
        other.push_local(2);
        InputBatch from_other = other.outgoing();
        ASSERT_TRUE(lockstep.receive(from_other)) << step;
        other.receive(lockstep.outgoing());
        ASSERT_TRUE(lockstep.ready(step)) << step;
        ASSERT_EQ(lockstep.local(step), 1);
        ASSERT_EQ(lockstep.remote(step), step < window ? 0 : 2) << step;
    }
}

}   // namespace
