// The scheduler in virtual time: order, re-timing, stopping from inside, catching up, holding.
#include <string>

#include "platform/timers.h"
#include "support/fixtures.h"

namespace {

// Global, so SetUp clears it before each test; each entry ends in a space, so expected strings end
// with one too.
std::string calls;   // one letter per call, with the time: "a10 b10 a20"

void note(char who) { calls += who + std::to_string(sched_now()) + " "; }
void tick_a(void) { note('a'); }
void tick_b(void) { note('b'); }
// The parameter points to a local char, so x and y are told apart by address and printed by value.
void tick_p(void *param) { note(*(char *)param); }
void stop_myself(void *param)
{
    note(*(char *)param);
    // Removal is by the pair of function and parameter, from inside the running call.
    sched_remove_param_int(stop_myself, param);
}
void sleepy(void)
{
    note('s');
    // Resting 35 ms at time 10 takes the clock to 45 before sleepy removes itself, so it runs
    // once.
    sched_rest(35);
    sched_remove_int(sleepy);
}

class TimersTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        calls.clear();
    }
};

TEST_F(TimersTest, CallbacksRunInOrderOfDueTimeThenOfInstallation)
{
    char x = 'x', y = 'y';
    sched_install_int(tick_b, 20);
    sched_install_param_int(tick_p, &x, 10);
    sched_install_param_int(tick_p, &y, 10);
    sched_advance(40);
    // At 20, b comes before x and y because it was installed first.
    EXPECT_EQ(calls, "x10 y10 b20 x20 y20 x30 y30 b40 x40 y40 ");
}

TEST_F(TimersTest, InstallingARunningCallbackOnlyChangesItsPeriod)
{
    sched_install_int(tick_a, 10);
    sched_advance(10);
    // At time 10, a's next call is already due at 20; only the period changes, giving 20, 50, 80.
    sched_install_int(tick_a, 30);
    sched_advance(70);
    EXPECT_EQ(calls, "a10 a20 a50 a80 ");
}

TEST_F(TimersTest, ACallbackStoppedFromInsideItselfNeverRunsAgain)
{
    char x = 'x';
    sched_install_param_int(stop_myself, &x, 10);
    sched_install_int(tick_a, 25);
    sched_advance(60);
    EXPECT_EQ(calls, "x10 a25 a50 ");
    EXPECT_FALSE(sched_param_installed(stop_myself, &x));
}

TEST_F(TimersTest, RestInsideACallbackHoldsTheOthersUpAndTheyCatchUp)
{
    sched_install_int(sleepy, 10);
    sched_install_int(tick_a, 10);
    sched_advance(60);
    // sleepy rests from 10 to 45: a's calls due at 10, 20, 30, 40 come in a burst,
    // each at its own logical time.
    EXPECT_EQ(calls, "s10 a10 a20 a30 a40 a50 a60 ");
}

TEST_F(TimersTest, RemovingEveryCallbackOfAParameterLeavesTheOthers)
{
    char x = 'x', y = 'y';
    sched_install_param_int(tick_p, &x, 10);
    sched_install_param_int(stop_myself, &x, 10);
    sched_install_param_int(tick_p, &y, 10);
    // This drops both tick_p and stop_myself for &x, and leaves y.
    sched_remove_all_with_param(&x);
    sched_advance(20);
    EXPECT_EQ(calls, "y10 y20 ");
}

TEST_F(TimersTest, NothingRunsWhileHeldOrAfterStop)
{
    sched_install_int(tick_a, 10);
    sched_hold();
    sched_advance(30);
    EXPECT_EQ(calls, "");
    sched_release();
    // Time is now 35; the three calls held back run in a burst, each noted with its own logical
    // time.
    sched_advance(5);
    EXPECT_EQ(calls, "a10 a20 a30 ");
    sched_stop();
    sched_advance(50);
    EXPECT_EQ(calls, "a10 a20 a30 ");
}

TEST_F(TimersTest, RestOutsideACallbackRunsWhatFallsDue)
{
    sched_install_int(tick_a, 10);
    // Outside a callback, rest moves the clock to 25 and runs the calls due at 10 and 20 on the
    // way.
    sched_rest(25);
    EXPECT_EQ(calls, "a10 a20 ");
    EXPECT_EQ(sched_now(), 25);
}

}   // namespace
