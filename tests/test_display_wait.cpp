// Start-up's patience with a busy X server: a display that turns the game away for
// a moment is tried again for half a second, no display at all is given up at once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display_wait.h"

namespace {

// The outcomes the stand-in display gives, one a try (the last one for ever after),
// the tries made and the rests taken.
std::vector<DisplayTry> script;
size_t tries = 0;
int rested_ms = 0;

DisplayTry scripted_try(void)
{
    DisplayTry outcome = script[tries < script.size() ? tries : script.size() - 1];
    tries++;
    return outcome;
}

void counted_rest(int ms) { rested_ms += ms; }

struct Case {
    const char *what;
    std::vector<DisplayTry> script;
    DisplayTry outcome;
    size_t tries;
};

TEST(DisplayWait, ABusyDisplayIsTriedAgainForHalfASecondAndNoDisplayNever)
{
    using D = DisplayTry;
    const Case cases[] = {
        {"up at once", {D::UP}, D::UP, 1},
        {"no display", {D::NONE}, D::NONE, 1},
        {"busy twice, then up", {D::BUSY, D::BUSY, D::UP}, D::UP, 3},
        {"busy, then gone", {D::BUSY, D::NONE}, D::NONE, 2},
        {"busy for good", {D::BUSY}, D::BUSY, DISPLAY_RETRY_BOUND_MS / DISPLAY_RETRY_MS + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script = c.script;
        tries = 0;
        rested_ms = 0;
        EXPECT_EQ(wait_for_display(scripted_try, counted_rest, DISPLAY_RETRY_BOUND_MS, DISPLAY_RETRY_MS), c.outcome);
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(rested_ms, (int)(c.tries - 1) * DISPLAY_RETRY_MS);
        EXPECT_LE(rested_ms, DISPLAY_RETRY_BOUND_MS);
    }
}

}   // namespace
