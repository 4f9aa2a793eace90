// The players' confirmed records kept for spectators: as runs, cut into batches
// that a spectator puts back together whatever order or doubling they come in; and
// the host's book of spectators in virtual time: what each is sent, at the pace of a
// catch-up or of playing along, and the ones that fall silent or do not keep up
// giving their places up while the others are served; and when a spectator acknowledges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "net/message.h"
#include "net/spectators.h"
#include "net/watch_history.h"
#include "net/watch_play.h"

namespace {

// A fight's records: keys change every few steps, player two's on its own rhythm,
// with one long stretch where nobody touches a key.
WatchHistory fight(uint32_t steps)
{
    WatchHistory h;
    for (uint32_t s = 0; s < steps; s++) {
        bool quiet = s >= 1000 && s < 1000 + 3 * MAX_HISTORY_RUN;
        h.append(quiet ? 0 : (uint16_t)(s / 7 % 5), quiet ? 0 : (uint16_t)((s / 11 % 3) << 8));
    }
    return h;
}

// Every step's records of a history, as pairs.
std::vector<std::pair<uint16_t, uint16_t>> steps_of(const WatchHistory &h)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (uint32_t s = 0; s < h.steps(); s++) {
        uint16_t one = 0xffff, two = 0xffff;
        EXPECT_TRUE(h.at(s, &one, &two));
        out.push_back({one, two});
    }
    return out;
}

TEST(WatchHistory, KeepsRunsAndHandsEveryStepOnThroughBatches)
{
    WatchHistory host = fight(1000 + 3 * MAX_HISTORY_RUN + 2000);
    EXPECT_LT(host.runs(), 1000u);   // runs, not steps: the quiet stretch is a few
    uint16_t one, two;
    EXPECT_FALSE(host.at(host.steps(), &one, &two));
    // A spectator takes the batches in order, each batch sent twice and the batch
    // before it again (lost, doubled and late datagrams).
    WatchHistory spectator;
    HistoryBatch before;
    int batches = 0;
    while (spectator.steps() < host.steps()) {
        HistoryBatch b = host.batch(spectator.steps(), 42);
        ASSERT_GT(b.count, 0);
        ASSERT_LE(b.count, MAX_HISTORY_RUNS);
        EXPECT_EQ(b.seed, 42u);
        ASSERT_TRUE(spectator.take(b));
        ASSERT_TRUE(spectator.take(b));
        ASSERT_TRUE(spectator.take(before));
        before = b;
        batches++;
    }
    EXPECT_EQ(steps_of(spectator), steps_of(host));
    EXPECT_EQ(spectator.runs(), host.runs());
    EXPECT_GT(batches, 1);
    EXPECT_EQ(host.batch(host.steps(), 42).count, 0);
}

TEST(WatchHistory, BatchFromTheMiddleOfARunBeginsThere)
{
    WatchHistory h;
    for (int i = 0; i < 10; i++)
        h.append(1, 2);
    h.append(3, 4);
    HistoryBatch b = h.batch(4, 0);
    EXPECT_EQ(b.first, 4u);
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b.runs[0].steps, 6u);
    EXPECT_EQ(b.runs[1].steps, 1u);
    EXPECT_EQ(b.runs[1].one, 3);
}

TEST(WatchHistory, TakesNoBatchThatLeavesAGapOrIsNotWellFormed)
{
    WatchHistory h;
    HistoryBatch gap;
    gap.first = 1;
    gap.count = 1;
    gap.runs[0] = {1, 0, 0};
    HistoryBatch wide = gap;
    wide.first = 0;
    wide.runs[0].two = 1 << RECORD_BITS;
    HistoryBatch empty_run = wide;
    empty_run.runs[0] = {0, 0, 0};
    HistoryBatch good = wide;
    good.first = 0;
    good.runs[0] = {1, 0, 0};
    for (const HistoryBatch &b : {gap, wide, empty_run})
        EXPECT_FALSE(h.take(b));
    EXPECT_EQ(h.steps(), 0u);
    EXPECT_TRUE(h.take(good));
    EXPECT_EQ(h.steps(), 1u);
}

// The steps a spectator holds when it takes every batch due for it.
uint32_t take_all(const std::vector<HistoryBatch> &batches, WatchHistory *spectator)
{
    for (const HistoryBatch &b : batches)
        EXPECT_TRUE(spectator->take(b));
    return spectator->steps();
}

// Three spectators of a long game: a quick one, one silent after its greeting, and
// one that acknowledges a step more every 100 ms (its acknowledgement never stands
// still, but it does not keep up with what it is sent). Both give their places up
// by WATCH_STALL_MS, the slow one for not keeping up; the quick one is
// served all along, and keeps its place however long it idles while it says so.
TEST(Spectators, AreServedInBoundedBatchesAndTheOnesThatDoNotKeepUpGiveTheirPlacesUp)
{
    const void *quick = (const void *)0x10, *silent = (const void *)0x20, *slow = (const void *)0x30;
    Spectators book;
    WatchHistory game = fight(1000 + 3 * MAX_HISTORY_RUN + 2000);
    WatchHistory quick_copy;
    for (const void *id : {quick, silent, slow})
        ASSERT_TRUE(book.add(id, 0));
    long now = 0, silent_gone = -1, slow_gone = -1;
    int sent_to_silent = 0;
    uint32_t slow_ack = 0;
    while (now < 2 * WATCH_STALL_MS && (silent_gone < 0 || slow_gone < 0)) {
        std::vector<HistoryBatch> batches = book.due(quick, game, 9, now);
        EXPECT_LE((int)batches.size(), WATCH_BATCHES);
        uint32_t held = take_all(batches, &quick_copy);
        EXPECT_TRUE(book.acknowledged(quick, held, game.steps(), now));
        if (silent_gone < 0)
            sent_to_silent += (int)book.due(silent, game, 9, now).size();
        book.due(slow, game, 9, now);
        if (slow_gone < 0 && now % 100 == 0)
            EXPECT_TRUE(book.acknowledged(slow, ++slow_ack, game.steps(), now));
        for (const Lapse &lapse : book.lapsed(game.steps(), now)) {
            EXPECT_NE(lapse.id, quick) << now;
            (lapse.id == silent ? silent_gone : slow_gone) = now;
            if (lapse.id == slow)
                EXPECT_FALSE(lapse.silent) << "it was heard all along";
        }
        EXPECT_TRUE(book.due(quick, game, 9, now + 1).empty());   // not before its time
        now += WATCH_SEND_EVERY_MS;
    }
    EXPECT_GE(silent_gone, WATCH_STALL_MS / 2);
    EXPECT_LE(silent_gone, std::max(WATCH_SILENT_MS, WATCH_STALL_MS) + WATCH_SEND_EVERY_MS);
    EXPECT_GE(slow_gone, WATCH_STALL_MS / 2);
    EXPECT_LE(slow_gone, WATCH_STALL_MS);
    EXPECT_FALSE(book.has(silent));
    EXPECT_FALSE(book.has(slow));
    EXPECT_TRUE(book.has(quick));
    EXPECT_GT(sent_to_silent, 0);
    // The silent one had its window, then the window again now and then, no more.
    EXPECT_LE(sent_to_silent, (int)(WATCH_WINDOW_RUNS / MAX_HISTORY_RUNS) * (WATCH_SILENT_MS / WATCH_RESEND_MS + 2));
    ::testing::Test::RecordProperty("silent_gone_ms", (int)silent_gone);
    ::testing::Test::RecordProperty("slow_gone_ms", (int)slow_gone);
    // The quick one holds everything: it is never behind, however long it idles,
    // telling the host so as its link thread does, and is told now and then that the host is there.
    int idle = 0;
    long told_at = now;
    ASSERT_EQ(quick_copy.steps(), game.steps());
    for (long t = now; t < now + 10 * WATCH_STALL_MS; t += WATCH_SEND_EVERY_MS) {
        if (watched_due(t - told_at, 0)) {
            EXPECT_TRUE(book.acknowledged(quick, quick_copy.steps(), game.steps(), t));
            told_at = t;
        }
        EXPECT_TRUE(book.lapsed(game.steps(), t).empty()) << t;
        for (const HistoryBatch &b : book.due(quick, game, 9, t))
            idle += b.count == 0 ? 1 : 0;
    }
    EXPECT_GE(idle, 10 * WATCH_STALL_MS / (WATCH_IDLE_EVERY_MS + WATCH_ALONG_EVERY_MS));
}

// In the host's menu nothing is confirmed: a spectator that says how far it holds
// (nothing) keeps its place; one that says nothing gives it up after WATCH_SILENT_MS.
TEST(Spectators, OneSilentInTheHostsMenuGivesItsPlaceUp)
{
    const void *talking = (const void *)0x10, *silent = (const void *)0x20;
    Spectators book;
    WatchHistory nothing;
    ASSERT_TRUE(book.add(talking, 0));
    ASSERT_TRUE(book.add(silent, 0));
    long gone = -1, told_at = 0;
    for (long now = 0; now < 4 * WATCH_SILENT_MS; now += 10) {
        book.due(talking, nothing, 0, now);
        book.due(silent, nothing, 0, now);
        if (watched_due(now - told_at, 0)) {
            EXPECT_TRUE(book.acknowledged(talking, 0, 0, now));
            told_at = now;
        }
        for (const Lapse &lapse : book.lapsed(0, now)) {
            EXPECT_EQ(lapse.id, silent);
            EXPECT_TRUE(lapse.silent);
            gone = now;
        }
    }
    EXPECT_GT(gone, WATCH_SILENT_MS);
    EXPECT_LE(gone, WATCH_SILENT_MS + 10);
    EXPECT_TRUE(book.has(talking));
}

// A fight where both players' keys change all the time (about 23 runs a second).
WatchHistory busy_fight(uint32_t steps)
{
    WatchHistory h;
    for (uint32_t s = 0; s < steps; s++)
        h.append((uint16_t)(s / 7 % 5), (uint16_t)((s / 11 % 3) << 8));
    return h;
}

// The host's game runs its next step, as whole has it.
void grow(const WatchHistory &whole, WatchHistory *game)
{
    uint16_t one = 0, two = 0;
    EXPECT_TRUE(whole.at(game->steps(), &one, &two));
    game->append(one, two);
}

// How the players' confirmed steps grow: `steps` at once every `every_ms`, and
// what the host then sends a spectator playing along, batches a second.
struct Pace {
    const char *what;
    uint32_t steps;
    long every_ms;
    int least_a_second, most_a_second;
};

// A spectator joins a live five-minute game (virtual time, every datagram delivered
// at once): the host's link looks every 2 ms, the spectator takes each batch and
// acknowledges as its link thread does. It catches up in a fraction of a second,
// acknowledging fast; then it is sent about ten batches a second, acknowledges each,
// and lacks at most WATCH_ALONG_STEPS steps (well inside the PLAY_BEHIND_STEPS it
// plays behind).
TEST(Spectators, CatchUpIsFastAndPlayingAlongTakesAboutTenBatchesAndAcknowledgementsASecond)
{
    const Pace paces[] = {
        {"a step every 10 ms", 1, 10, 9, 11},
        {"two steps a frame of 20 ms", 2, 20, 9, 11},
        {"six steps with each batch of the other player's (60 ms)", 6, 60, 8, 12},
        {"30 steps after a hitch of 300 ms", 30, 300, 3, 8},
    };
    const void *id = (const void *)0x10;
    const uint32_t played = 5 * 60 * 100;   // five minutes of steps before the spectator came
    const long along_ms = 10000;
    const WatchHistory whole = busy_fight(played + 2 * along_ms / 10);
    for (const Pace &pace : paces) {
        SCOPED_TRACE(pace.what);
        WatchHistory game, spectator;
        while (game.steps() < played)
            grow(whole, &game);
        Spectators book;
        ASSERT_TRUE(book.add(id, 0));
        uint32_t told = 0;
        long told_at = 0, caught_at = -1;
        int acks_catching = 0, batches_along = 0, acks_along = 0;
        uint32_t most_behind = 0;
        for (long now = 0; caught_at < 0 ? now < 5000 : now < caught_at + along_ms; now += 2) {
            for (uint32_t i = 0; now % pace.every_ms == 0 && i < pace.steps; i++)
                grow(whole, &game);
            std::vector<HistoryBatch> batches = book.due(id, game, 9, now);
            for (const HistoryBatch &b : batches)
                ASSERT_TRUE(spectator.take(b));
            bool ack = watched_due(now - told_at, spectator.steps() - told);
            if (ack) {
                told = spectator.steps();
                told_at = now;
                EXPECT_TRUE(book.acknowledged(id, told, game.steps(), now));
            }
            if (caught_at < 0) {
                acks_catching += ack ? 1 : 0;
                if (game.steps() - spectator.steps() <= WATCH_ALONG_STEPS)
                    caught_at = now;
            } else {
                batches_along += (int)batches.size();
                acks_along += ack ? 1 : 0;
                most_behind = std::max(most_behind, game.steps() - spectator.steps());
            }
            EXPECT_TRUE(book.lapsed(game.steps(), now).empty()) << now;
        }
        ASSERT_GE(caught_at, 0);
        EXPECT_LE(caught_at, 500) << "the catch-up's pace";
        EXPECT_GE(acks_catching, caught_at / WATCHED_EVERY_MS / 2);
        const int seconds = (int)(along_ms / 1000);
        EXPECT_GE(batches_along, pace.least_a_second * seconds);
        EXPECT_LE(batches_along, pace.most_a_second * seconds);
        EXPECT_LE(acks_along, pace.most_a_second * seconds);
        EXPECT_LE(most_behind, WATCH_ALONG_STEPS);
        std::vector<std::pair<uint16_t, uint16_t>> held = steps_of(game);
        held.resize(spectator.steps());
        EXPECT_TRUE(steps_of(spectator) == held);
    }
}

// When a spectator tells the host how far it holds: soon after taking new steps,
// now and then when nothing new came.
TEST(WatchPlay, AcknowledgesNewStepsWithinTwentyMillisecondsAndOtherwiseNowAndThen)
{
    struct Case {
        long since_ms;
        uint32_t moved;
        bool due;
    } cases[] = {
        {0, 3000, false},
        {WATCHED_EVERY_MS - 1, 3000, false},
        {WATCHED_EVERY_MS, 3000, true},
        {WATCHED_EVERY_MS, 1, true},
        {WATCHED_EVERY_MS, 0, false},
        {WATCH_ALONG_EVERY_MS + 2, 0, false},   // the host's next batch is on its way
        {WATCHED_IDLE_EVERY_MS - 1, 0, false},
        {WATCHED_IDLE_EVERY_MS, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(watched_due(c.since_ms, c.moved), c.due) << c.since_ms << " ms, " << c.moved << " steps";
}

TEST(Spectators, TakeNoMoreThanTheMostAndNoAckBeyondTheConfirmed)
{
    Spectators book;
    for (long i = 1; i <= MAX_SPECTATORS; i++)
        EXPECT_TRUE(book.add((const void *)i, 0));
    EXPECT_FALSE(book.add((const void *)(long)(MAX_SPECTATORS + 1), 0));
    EXPECT_FALSE(book.add((const void *)1L, 0));
    EXPECT_FALSE(book.acknowledged((const void *)1L, 11, 10, 0));
    EXPECT_TRUE(book.acknowledged((const void *)1L, 10, 10, 0));
    EXPECT_TRUE(book.behind(10));   // the others hold nothing yet
    book.remove((const void *)2L);
    EXPECT_TRUE(book.add((const void *)(long)(MAX_SPECTATORS + 1), 0));
}

}   // namespace
