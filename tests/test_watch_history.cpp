// The players' confirmed records kept for spectators: as runs, cut into batches
// that a spectator puts back together whatever order or doubling they come in; and
// the host's book of spectators in virtual time: what each is sent, and the one
// that stalls dropped while the others are served.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "net/message.h"
#include "net/spectators.h"
#include "net/watch_history.h"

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

TEST(Spectators, AreServedInBoundedBatchesAndTheStalledOneIsDroppedAlone)
{
    const void *quick = (const void *)0x10, *stalled = (const void *)0x20;
    Spectators book;
    WatchHistory game = fight(1000 + 3 * MAX_HISTORY_RUN + 2000);
    WatchHistory quick_copy;
    ASSERT_TRUE(book.add(quick, 0));
    ASSERT_TRUE(book.add(stalled, 0));
    long now = 0;
    int sent_to_stalled = 0;
    while (now < WATCH_STALL_MS + 1000) {
        std::vector<HistoryBatch> batches = book.due(quick, game, 9, now);
        EXPECT_LE((int)batches.size(), WATCH_BATCHES);
        uint32_t held = take_all(batches, &quick_copy);
        EXPECT_TRUE(book.acknowledged(quick, held, game.steps(), now));
        sent_to_stalled += (int)book.due(stalled, game, 9, now).size();   // never acknowledged
        std::vector<const void *> dropped = book.stalled(game.steps(), now);
        if (now <= WATCH_STALL_MS)
            EXPECT_TRUE(dropped.empty()) << now;
        else if (!dropped.empty()) {
            EXPECT_EQ(dropped, std::vector<const void *>{stalled});
            break;
        }
        EXPECT_TRUE(book.due(quick, game, 9, now + 1).empty());   // not before its time
        now += WATCH_SEND_EVERY_MS;
    }
    EXPECT_LE(now, WATCH_STALL_MS + WATCH_SEND_EVERY_MS);
    EXPECT_FALSE(book.has(stalled));
    EXPECT_TRUE(book.has(quick));
    EXPECT_EQ(steps_of(quick_copy), steps_of(game));
    EXPECT_GT(sent_to_stalled, 0);
    // The stalled one had its window, then the window again now and then, no more.
    EXPECT_LE(sent_to_stalled, (int)(WATCH_WINDOW_RUNS / MAX_HISTORY_RUNS) * (WATCH_STALL_MS / WATCH_RESEND_MS + 2));
    // The quick one holds everything: it is never behind, however long it idles,
    // and is told now and then that the host is there.
    int idle = 0;
    for (long t = now; t < now + 10 * WATCH_STALL_MS; t += WATCH_SEND_EVERY_MS) {
        EXPECT_TRUE(book.stalled(game.steps(), t).empty());
        for (const HistoryBatch &b : book.due(quick, game, 9, t))
            idle += b.count == 0 ? 1 : 0;
    }
    EXPECT_GE(idle, 10 * WATCH_STALL_MS / (WATCH_IDLE_EVERY_MS + WATCH_SEND_EVERY_MS));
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
