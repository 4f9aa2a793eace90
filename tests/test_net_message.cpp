// The network messages: each kind through writer and reader, and a table of
// datagrams the reader must turn away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "net/message.h"

namespace {

// A batch of three records with a checksum.
Message inputs_message(void)
{
    // ack and first are above 65535, so a field cut to 16 bits would not read back. The three
    // records differ, so the writer sends three runs, and COUNT_AT, RUNS_AT and FLAG_AT below rely
    // on that.
    Message m;
    m.type = MessageType::INPUTS;
    m.inputs.ack = 70000;
    m.inputs.first = 65536;
    m.inputs.count = 3;
    m.inputs.records[0] = 0;
    m.inputs.records[1] = 0x7ff;
    m.inputs.records[2] = 0x155;
    m.inputs.has_checksum = true;
    m.inputs.tick = 6553;
    m.inputs.checksum = 0xdeadbeef;
    return m;
}

// The message read back from its own bytes.
Message round_trip(const Message &m)
{
    std::vector<uint8_t> bytes = write_message(m);
    Message back;
    // EXPECT is used, not ASSERT, because gtest's ASSERT macros return from the function and need
    // a void one. On a failed read the caller gets the message as it stood, and its own checks
    // fail there.
    EXPECT_TRUE(read_message(bytes.data(), bytes.size(), &back)) << "kind " << (int)m.type;
    return back;
}

TEST(NetMessage, EveryKindReadsBackAsWritten)
{
    EXPECT_EQ(round_trip(hello_message("1.0.0")).version, "1.0.0");
    Message refuse = round_trip(refuse_message(RefuseReason::FULL, "2.1.0"));
    EXPECT_EQ(refuse.type, MessageType::REFUSE);
    EXPECT_EQ(refuse.reason, RefuseReason::FULL);
    EXPECT_EQ(refuse.version, "2.1.0");
    Message start = round_trip(start_message(0xfedcba98, 37));
    EXPECT_EQ(start.seed, 0xfedcba98u);
    EXPECT_EQ(start.delay_steps, 37);
    EXPECT_FALSE(start.assist);
    EXPECT_TRUE(round_trip(start_message(1, 20, true)).assist);   // the host's assist holds for the joiner
    Message history;
    history.type = MessageType::HISTORY;
    history.history.assist = true;   // and for its spectators
    EXPECT_TRUE(round_trip(history).history.assist);
    EXPECT_EQ(round_trip(quit_message()).type, MessageType::QUIT);
    InputBatch in = round_trip(inputs_message()).inputs;
    EXPECT_EQ(in.ack, 70000u);
    EXPECT_EQ(in.first, 65536u);
    ASSERT_EQ(in.count, 3);
    EXPECT_EQ(in.records[1], 0x7ff);
    EXPECT_EQ(in.records[2], 0x155);
    EXPECT_TRUE(in.has_checksum);
    EXPECT_EQ(in.tick, 6553u);
    EXPECT_EQ(in.checksum, 0xdeadbeefu);
    Message watch = round_trip(watch_message("1.0.0"));
    EXPECT_EQ(watch.type, MessageType::WATCH);
    EXPECT_EQ(watch.version, "1.0.0");
    EXPECT_EQ(round_trip(watched_message(123456)).ack, 123456u);
    // A second reason with a one-character version, so neither the reason nor the version length
    // is fixed at the values above.
    EXPECT_EQ(round_trip(refuse_message(RefuseReason::BEHIND, "1")).reason, RefuseReason::BEHIND);
    // MAX_DELAY_STEPS is the top of the range the reader takes; the garbage table refuses one
    // more.
    Message delay = round_trip(delay_message(0x7654321, MAX_DELAY_STEPS));
    EXPECT_EQ(delay.type, MessageType::DELAY);
    EXPECT_EQ(delay.step, 0x7654321u);
    EXPECT_EQ(delay.delay_steps, MAX_DELAY_STEPS);
}

// Records that stay the same for many steps cost a run, not a record a step: a
// stretch longer than a run is split, and each batch reads back as written.
TEST(NetMessage, RecordsGoAsRunsOfEqualOnes)
{
    // runs flattens (steps, record) pairs. bytes is the expected datagram size: 10 header bytes
    // (type, four of ack, four of first, run count) plus the checksum flag make 11, and each run
    // adds 2.
    struct Case {
        std::vector<uint16_t> runs;   // (steps, record) pairs
        size_t bytes;
    };
    // The last case expects 19 bytes, which is 11 plus four runs of 2. So the 40 ones must go as
    // two runs, and the table takes MAX_RUN to be below 40.
    const Case cases[] = {
        {{}, 11},                                  // nothing unacknowledged, no checksum
        {{1, 0x7ff}, 13},
        {{MAX_RUN, 5}, 13},
        {{MAX_RUN + 1, 5}, 15},                    // a full run, then one like it
        {{MAX_RECORDS, 0}, 11 + 2 * ((MAX_RECORDS + MAX_RUN - 1) / MAX_RUN)},
        {{3, 1, 1, 2, 40, 1}, 19},
    };
    for (const Case &c : cases) {
        Message m;
        m.type = MessageType::INPUTS;
        m.inputs.ack = 7;
        m.inputs.first = 100;
        // Expands each pair into that many copies of its record, appending at count. This relies
        // on a fresh Message having count zero.
        for (size_t i = 0; i < c.runs.size(); i += 2)
            for (int k = 0; k < c.runs[i]; k++)
                m.inputs.records[m.inputs.count++] = c.runs[i + 1];
        std::vector<uint8_t> bytes = write_message(m);
        // The size is checked on the writer's own bytes before the round trip. A wrong run split
        // therefore fails here even if the records still read back equal.
        EXPECT_EQ(bytes.size(), c.bytes) << m.inputs.count << " records";
        InputBatch back = round_trip(m).inputs;
        ASSERT_EQ(back.count, m.inputs.count);
        EXPECT_TRUE(std::equal(back.records, back.records + back.count, m.inputs.records));
        // No checksum was set, so the flag must read back false and no tick or checksum bytes
        // follow.
        EXPECT_FALSE(back.has_checksum);
    }
}

// A well-formed datagram changed by one edit.
struct Damage {
    // name is printed by PrintTo and becomes the test name. make builds the damaged bytes afresh
    // for each run; capture-less lambdas convert to this pointer type.
    const char *name;
    std::vector<uint8_t> (*make)(void);
};

// gtest finds PrintTo by argument-dependent lookup in this namespace. It prints a failing
// parameter by its name rather than as raw bytes.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }

// The garbage entries edit copies of these, so each starts from bytes the first test shows the
// reader accepts.
std::vector<uint8_t> inputs_bytes(void) { return write_message(inputs_message()); }
std::vector<uint8_t> hello_bytes(void) { return write_message(hello_message("1.0.0")); }

// A HISTORY of two runs: type 0, seed 1, assist 5, first 6, runs 10, then 6 bytes a
// run from 11 (steps less one, player one's record, player two's).
std::vector<uint8_t> history_bytes(void)
{
    // The two runs share player one's record and differ only in player two's. This lets
    // HistoryRunLikeTheOneBefore make them equal by zeroing player two's bytes in run 2.
    Message m;
    m.type = MessageType::HISTORY;
    m.history.seed = 7;
    m.history.first = 100;
    m.history.count = 2;
    m.history.runs[0] = {3, 0x10, 0};
    m.history.runs[1] = {1, 0x10, 0x7ff};
    return write_message(m);
}
// The first run's first byte. With 6 bytes a run, run 2 starts at 17 and its player-two record
// occupies 21 and 22.
const size_t HISTORY_RUNS_AT = 11;

// Offsets in an INPUTS datagram: type 0, ack 1, first 5, runs 9, the three runs 10
// (a run's top five bits in its second byte), flag 16.
const size_t COUNT_AT = 9, RUNS_AT = 10, FLAG_AT = 16;

// A batch of MAX_RECORDS records in full runs, and a run of one more record.
std::vector<uint8_t> full_batch_and_one_more(void)
{
    Message m;
    m.type = MessageType::INPUTS;
    m.inputs.count = MAX_RECORDS;
    for (int i = 0; i < MAX_RECORDS; i++)
        m.inputs.records[i] = (uint16_t)(i / MAX_RUN % 2);
    std::vector<uint8_t> b = write_message(m);
    // The run count goes up by one, and the new run, two zero bytes, goes before the last byte.
    // That last byte is the checksum flag, since this message sets no checksum.
    b[COUNT_AT]++;
    b.insert(b.end() - 1, {0, 0});
    return b;
}

class NetMessageGarbage : public ::testing::TestWithParam<Damage> {};

TEST_P(NetMessageGarbage, IsTurnedAway)
{
    std::vector<uint8_t> bytes = GetParam().make();
    Message m = start_message(42);
    EXPECT_FALSE(read_message(bytes.data(), bytes.size(), &m));
    EXPECT_EQ(m.seed, 42u) << "a refused datagram changed the message";
}

// Hand-built entries begin with the kind byte of the kind they are named for; the others edit a
// written message at the offsets above. Multi-byte fields go low byte first, so
// DelayPastTheLastStep's step is 0x80000000 and InputsAckPastTheEnd puts 0x80 in the ack's top
// byte.
INSTANTIATE_TEST_SUITE_P(
    Table, NetMessageGarbage,
    ::testing::Values(
        Damage{"Empty", [] { return std::vector<uint8_t>{}; }},
        Damage{"UnknownKind", [] { return std::vector<uint8_t>{10}; }},
        Damage{"KindZero", [] { return std::vector<uint8_t>{0, 0, 0, 0, 0}; }},
        Damage{"QuitWithATail", [] { return std::vector<uint8_t>{5, 0}; }},
        Damage{"StartCut", [] { return std::vector<uint8_t>{3, 1, 2, 3}; }},
        Damage{"StartWithoutDelay", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4}; }},
        Damage{"StartDelayUnderOneUpdate", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4, MIN_DELAY_STEPS - 1, 0}; }},
        Damage{"StartDelayOverMost", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4, MAX_DELAY_STEPS + 1, 0}; }},
        Damage{"StartWithoutAssist", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4, 20}; }},
        Damage{"StartAssistNeitherOnNorOff", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4, 20, 2}; }},
        Damage{"StartWithATail", [] { return std::vector<uint8_t>{3, 1, 2, 3, 4, 20, 1, 0}; }},
        Damage{"DelayCut", [] { return std::vector<uint8_t>{9, 1, 2, 3, 4}; }},
        Damage{"DelayUnderOneUpdate", [] { return std::vector<uint8_t>{9, 1, 2, 3, 4, MIN_DELAY_STEPS - 1}; }},
        Damage{"DelayOverMost", [] { return std::vector<uint8_t>{9, 1, 2, 3, 4, MAX_DELAY_STEPS + 1}; }},
        Damage{"DelayPastTheLastStep", [] { return std::vector<uint8_t>{9, 0, 0, 0, 0x80, 20}; }},
        Damage{"DelayWithATail", [] { return std::vector<uint8_t>{9, 1, 2, 3, 4, 20, 0}; }},
        Damage{"HelloOfAnotherGame", [] { auto b = hello_bytes(); b[1] ^= 0xff; return b; }},
        Damage{"HelloVersionNotText", [] { auto b = hello_bytes(); b[6] = 7; return b; }},
        Damage{"HelloVersionTextAfterNul", [] { auto b = hello_bytes(); b[18] = 'x'; return b; }},
        Damage{"RefuseReasonUnknown", [] { auto b = write_message(refuse_message(RefuseReason::FULL, "1")); b[1] = 5; return b; }},
        Damage{"InputsCut", [] { auto b = inputs_bytes(); b.pop_back(); return b; }},
        Damage{"InputsLonger", [] { auto b = inputs_bytes(); b.push_back(0); return b; }},
        Damage{"InputsCountMoreThanSent", [] { auto b = inputs_bytes(); b[COUNT_AT] = 4; return b; }},
        Damage{"InputsRunsOverMaxRecords", full_batch_and_one_more},
        Damage{"InputsRunLikeTheOneBefore", [] { auto b = inputs_bytes(); b[RUNS_AT + 2] = b[RUNS_AT + 3] = 0; return b; }},
        Damage{"InputsRunLikeAShortOneBefore", [] { auto b = inputs_bytes(); b[RUNS_AT + 1] = 0xf0, b[RUNS_AT + 2] = b[RUNS_AT + 3] = 0; return b; }},
        Damage{"InputsFirstPastTheEnd", [] { auto b = inputs_bytes(); b[8] = 0x7f, b[7] = b[6] = b[5] = 0xff; return b; }},
        Damage{"InputsAckPastTheEnd", [] { auto b = inputs_bytes(); b[4] = 0x80; return b; }},
        Damage{"InputsChecksumFlagTwo", [] { auto b = inputs_bytes(); b[FLAG_AT] = 2; return b; }},
        Damage{"WatchOfAnotherGame", [] { auto b = write_message(watch_message("1.0.0")); b[2] ^= 0xff; return b; }},
        Damage{"WatchVersionNotText", [] { auto b = write_message(watch_message("1.0.0")); b[7] = 1; return b; }},
        Damage{"WatchedCut", [] { return std::vector<uint8_t>{8, 1, 2, 3}; }},
        Damage{"WatchedAckPastTheEnd", [] { return std::vector<uint8_t>{8, 0, 0, 0, 0x80}; }},
        Damage{"HistoryCut", [] { auto b = history_bytes(); b.pop_back(); return b; }},
        Damage{"HistoryLonger", [] { auto b = history_bytes(); b.push_back(0); return b; }},
        Damage{"HistoryOverMostRuns", [] { auto b = history_bytes(); b[10] = MAX_HISTORY_RUNS + 1; return b; }},
        Damage{"HistoryAssistNeitherOnNorOff", [] { auto b = history_bytes(); b[5] = 2; return b; }},
        Damage{"HistoryRecordTooWide", [] { auto b = history_bytes(); b[HISTORY_RUNS_AT + 3] = 0x08; return b; }},
        Damage{"HistoryPlayerTwoTooWide", [] { auto b = history_bytes(); b[HISTORY_RUNS_AT + 11] = 0x80; return b; }},
        Damage{"HistoryRunLikeTheOneBefore", [] { auto b = history_bytes(); b[HISTORY_RUNS_AT + 10] = b[HISTORY_RUNS_AT + 11] = 0; return b; }},
        Damage{"HistoryPastTheLastStep", [] { auto b = history_bytes(); b[9] = 0x7f, b[8] = b[7] = 0xff, b[6] = 0xfe; return b; }},
        Damage{"InputsNoChecksumButATick", [] { auto b = inputs_bytes(); b[FLAG_AT] = 0; return b; }}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

}   // namespace
