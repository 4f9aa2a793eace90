// The two machines' parts of a step joined into one frame: each player's actions
// from its own machine, and the game's own keys as either machine holds them; and
// Escape on a step that waits for the other machine, as the game's watcher of the
// steps handles it.
#include <gtest/gtest.h>

#include <ostream>
#include <chrono>
#include <string>
#include <thread>

#include "game/net_session.h"
#include "input/net_source.h"
#include "stage/game_end.h"
#include "support/fixtures.h"
#include "support/net_links.h"

namespace {

// A machine's part with player one's keys and the game's own keys as given.
uint16_t part(HeldActions actions, bool pause, bool caps, bool escape, bool start)
{
    InputFrame f = empty_frame();
    f.players[0] = actions;
    f.players[1] = {true, true, true, true, true, true, true};   // never sent: only player one's keys count
    f.pause = pause;
    f.caps_lock = caps;
    f.escape = escape;
    f.pad_start[0] = start;
    f.pad_start[1] = true;
    return local_record(f);
}

const HeldActions NOTHING = {};
const HeldActions RIGHT_AND_ATTACK = {false, false, true, false, false, false, true};
const HeldActions UP_RUN_JUMP = {true, false, false, false, true, true, false};

TEST(NetSource, EachMachineMovesItsOwnPlayer)
{
    InputFrame f = joined_frame(part(RIGHT_AND_ATTACK, false, false, false, true), part(UP_RUN_JUMP, false, false, false, false));
    EXPECT_TRUE(same_frame(f, [] {
        InputFrame e = empty_frame();
        e.players[0] = RIGHT_AND_ATTACK;
        e.players[1] = UP_RUN_JUMP;
        e.pad_start[0] = true;
        return e;
    }()));
    EXPECT_LT(part(RIGHT_AND_ATTACK, true, true, true, true), 1 << RECORD_BITS);
}

struct OwnKeys {
    bool host_pause, joiner_pause, pause;
    bool host_caps, joiner_caps, caps;
    bool host_escape, joiner_escape, escape;
};

class NetSourceOwnKeys : public ::testing::TestWithParam<OwnKeys> {};

// Caps Lock and Escape on either machine count; the latched Pause keys are joined so
// that a press on either turns the game's Pause over.
TEST_P(NetSourceOwnKeys, JoinBothMachines)
{
    const OwnKeys &k = GetParam();
    InputFrame f = joined_frame(part(NOTHING, k.host_pause, k.host_caps, k.host_escape, false),
                                part(NOTHING, k.joiner_pause, k.joiner_caps, k.joiner_escape, false));
    EXPECT_EQ(f.pause, k.pause);
    EXPECT_EQ(f.caps_lock, k.caps);
    EXPECT_EQ(f.escape, k.escape);
}

// What each machine holds ("host_pause_caps_joiner_nothing"): the case's name.
std::string what_each_holds(const OwnKeys &k)
{
    auto held = [](bool pause, bool caps, bool escape) {
        std::string s = std::string(pause ? "_pause" : "") + (caps ? "_caps" : "") + (escape ? "_escape" : "");
        return s.empty() ? std::string("_nothing") : s;
    };
    return "host" + held(k.host_pause, k.host_caps, k.host_escape) + "_joiner" +
           held(k.joiner_pause, k.joiner_caps, k.joiner_escape);
}
void PrintTo(const OwnKeys &k, std::ostream *os) { *os << what_each_holds(k); }
std::string own_keys_name(const ::testing::TestParamInfo<OwnKeys> &info) { return what_each_holds(info.param); }

INSTANTIATE_TEST_SUITE_P(Table, NetSourceOwnKeys,
                         ::testing::Values(OwnKeys{false, false, false, false, false, false, false, false, false},
                                           OwnKeys{true, false, true, true, false, true, true, false, true},
                                           OwnKeys{false, true, true, false, true, true, false, true, true},
                                           OwnKeys{true, true, false, true, true, true, true, true, true}),
                         own_keys_name);

// A host's source whose joiner sends nothing: every step after the first
// INPUT_DELAY_STEPS waits for the joiner's part.
class NetSourceHeld : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        std::unique_ptr<NetLink> host_link = netlinks::make_host(), joiner_link;
        netlinks::greet_pair(&host_link, &joiner_link, host_link->port());
        host_ = std::make_unique<NetPlay>(std::move(host_link));
        joiner_ = std::make_unique<NetPlay>(std::move(joiner_link));
        make_stage();
    }

    std::unique_ptr<NetPlay> host_, joiner_;
};

// Escape held while a step waits only briefly (a link's jitter) does not end the
// game on one machine alone: it goes with the records. Once the wait shows, it ends
// the game at once.
TEST_F(NetSourceHeld, EscapeEndsTheGameAtOnceOnlyOnceTheWaitShows)
{
    long now_ms = 5000;
    NetStepScreen screen(host_.get(), [&] { return now_ms; });
    NetSource source(host_.get(), true, &screen);
    const long waiting_step_ms = 10L * INPUT_DELAY_STEPS;
    hold(KEY_ESC);
    ASSERT_FALSE(source.ready(waiting_step_ms));
    now_ms += BANNER_AFTER_MS - 1;
    ASSERT_FALSE(source.ready(waiting_step_ms));
    EXPECT_EQ(end_requested(), EndCause::NONE) << "a brief wait ended the game on this machine alone";
    now_ms += 1;
    ASSERT_FALSE(source.ready(waiting_step_ms));
    EXPECT_EQ(end_requested(), EndCause::ESCAPE) << "Escape did not end a game that shows its wait";
}

// Keys are sampled once a step, and a waiting step samples none: an Escape tapped
// and let go within the wait still ends the game.
TEST_F(NetSourceHeld, AnEscapeTappedDuringTheWaitIsNotLost)
{
    long now_ms = 5000;
    NetStepScreen screen(host_.get(), [&] { return now_ms; });
    NetSource source(host_.get(), true, &screen);
    const long waiting_step_ms = 10L * INPUT_DELAY_STEPS;
    ASSERT_FALSE(source.ready(waiting_step_ms));
    hold(KEY_ESC);
    ASSERT_FALSE(source.ready(waiting_step_ms));
    release(KEY_ESC);
    now_ms += BANNER_AFTER_MS;
    ASSERT_FALSE(source.ready(waiting_step_ms));
    EXPECT_EQ(end_requested(), EndCause::ESCAPE) << "the Escape tapped during the wait was lost";
}

// Runs source's steps from *step up to (not including) end, each as soon as the other
// machine's part is in (3 s at most each); false when one never was.
bool run_steps_to(NetSource &source, uint32_t *step, uint32_t end)
{
    for (; *step < end; ++*step) {
        netlinks::Clock::time_point asked = netlinks::Clock::now();
        while (!source.ready(10L * *step))
            if (netlinks::ms_since(asked) > 3000)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An attack tapped and let go while a step waits for the other machine is sampled by
// no step: it goes into the records after the wait, in ten of them (one character
// update reads it, as once on one machine), and no more.
TEST_F(NetSourceHeld, AKeyTappedDuringAWaitCountsOnceAfterIt)
{
    NetSource source(host_.get(), true);
    const uint32_t wait_at = INPUT_DELAY_STEPS + 5, kept_from = wait_at + 1 + INPUT_DELAY_STEPS;
    for (uint32_t s = INPUT_DELAY_STEPS; s < wait_at; s++)
        joiner_->push_local(0);
    uint32_t step = 0;
    ASSERT_TRUE(run_steps_to(source, &step, wait_at));
    ASSERT_FALSE(source.ready(10L * wait_at));
    hold(KEY_0_PAD);   // player one's attack
    ASSERT_FALSE(source.ready(10L * wait_at));
    release(KEY_0_PAD);
    ASSERT_FALSE(source.ready(10L * wait_at));
    for (int s = 0; s < 40; s++)
        joiner_->push_local(0);
    ASSERT_TRUE(run_steps_to(source, &step, kept_from - 1));
    std::string attacks;   // the steps from the one before the kept records on
    for (uint32_t end = kept_from; end <= kept_from + 12; end++) {
        ASSERT_TRUE(run_steps_to(source, &step, end));
        attacks += source.frame(10L * (end - 1)).players[0].attack ? "A" : ".";
    }
    EXPECT_EQ(attacks, ".AAAAAAAAAA..") << "the tap during the wait was lost, or kept too long";
}

// Waits up to 2 s for the joiner's delay at step to be delay_steps; true if it came.
bool joiner_delay_becomes(NetPlay *joiner, uint32_t step, uint32_t delay_steps)
{
    netlinks::Clock::time_point asked = netlinks::Clock::now();
    while (joiner->delay_at(step) != delay_steps && netlinks::ms_since(asked) < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return joiner->delay_at(step) == delay_steps;
}

// The delays of a game at eight steps from first on: "10 10 11 ...".
std::string delays_from(NetPlay *net, uint32_t first)
{
    std::string delays;
    for (uint32_t s = first; s < first + 8; s++)
        delays += (s > first ? " " : "") + std::to_string(net->delay_at(s));
    return delays;
}

// A change of the delay the host asks reaches the joiner, and both move at the step it
// names, one step a step. While the delay shortens no step samples the keys; an
// attack tapped then is kept for the next records, ten of them, as a wait's is.
TEST_F(NetSourceHeld, AChangedDelayMovesBothGamesAtItsStepAndATapWhileItShortensCountsOnce)
{
    host_->send_start(7);
    uint32_t seed = 0;
    netlinks::Clock::time_point asked = netlinks::Clock::now();
    while (!joiner_->started(&seed) && netlinks::ms_since(asked) < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(joiner_->started(&seed));
    ASSERT_EQ(host_->delay_steps(), INPUT_DELAY_STEPS);
    NetSource source(host_.get(), true);
    uint32_t step = 0, joiner_records = INPUT_DELAY_STEPS;
    auto run_to = [&](uint32_t end) {   // the joiner's records come a little ahead, as a game's
        for (; joiner_records < end + 20; joiner_records++)
            joiner_->push_local(0);
        return run_steps_to(source, &step, end);
    };
    ASSERT_TRUE(run_to(20));
    host_->ask_delay(15);   // from step 19 + 2 delays + 10
    const uint32_t longer_from = 49;
    ASSERT_TRUE(joiner_delay_becomes(joiner_.get(), longer_from + 5, 15));
    EXPECT_EQ(delays_from(host_.get(), longer_from - 1), "10 10 11 12 13 14 15 15");
    EXPECT_EQ(delays_from(joiner_.get(), longer_from - 1), delays_from(host_.get(), longer_from - 1));
    ASSERT_TRUE(run_to(70));
    host_->ask_delay(10);   // from step 69 + 2 delays + 10: steps 110 to 114 sample nothing
    const uint32_t shorter_from = 109;
    ASSERT_TRUE(joiner_delay_becomes(joiner_.get(), shorter_from + 5, 10));
    EXPECT_EQ(delays_from(host_.get(), shorter_from - 1), "15 15 14 13 12 11 10 10");
    EXPECT_EQ(delays_from(joiner_.get(), shorter_from - 1), delays_from(host_.get(), shorter_from - 1));
    ASSERT_TRUE(run_to(112));
    hold(KEY_0_PAD);   // player one's attack, for one step that samples nothing
    ASSERT_TRUE(run_to(113));
    release(KEY_0_PAD);
    std::string attacks;   // steps 120 to 139
    for (uint32_t end = 121; end <= 140; end++) {
        ASSERT_TRUE(run_to(end));
        if (end > 120)
            attacks += source.frame(10L * (end - 1)).players[0].attack ? "A" : ".";
    }
    EXPECT_EQ(attacks, ".....AAAAAAAAAA.....") << "the tap while the delay shortened was lost, or kept too long";
}

// A source without a watcher only delivers frames: a wait, however long, and Escape
// on it leave the game to its watcher.
TEST_F(NetSourceHeld, ASourceAloneNeverEndsTheGame)
{
    NetSource source(host_.get(), true);
    hold(KEY_ESC);
    for (long t = 0; t < 10L * INPUT_DELAY_STEPS; t += 10)
        ASSERT_TRUE(source.ready(t)) << t;   // the first steps use empty records on both sides
    EXPECT_FALSE(source.ready(10L * INPUT_DELAY_STEPS));
    EXPECT_EQ(current_stage->quit, 0);
    EXPECT_EQ(end_requested(), EndCause::NONE);
}

}   // namespace
