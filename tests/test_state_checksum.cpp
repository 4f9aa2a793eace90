// The checksum of the game's state: the same state sums the same, and a change of
// any one thing it must fold (a character's position, health or fighting state, the
// wave count, the scroll, the clock) changes it, so that a desync cannot hide.
#include <functional>
#include <string>

#include "stage/state_checksum.h"
#include "support/fixtures.h"

namespace {

// The first enemy listed (the frames sort the list by depth).
Boneco *an_enemy(Estagio *s)
{
    for (int i = 0; i < s->count; i++)
        if (s->objects[i]->kind == KIND_ENEMY)
            return s->objects[i];
    return nullptr;
}

struct Change {
    const char *name;
    std::function<void(Estagio *, Boneco &one, Boneco &two)> apply;
};

void PrintTo(const Change &c, std::ostream *os) { *os << c.name; }

class StateChecksumTest : public TwoPlayerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StateChecksumTest, ChangesWithWhatItFolds)
{
    Estagio *stage = current_stage;
    for (int waited = 0; waited < 10000 && stage->enemies_alive == 0; waited += 100)
        advance(100);
    ASSERT_GT(stage->enemies_alive, 0) << "no wave came";
    uint32_t before = state_checksum(stage);
    EXPECT_EQ(state_checksum(stage), before) << "the same state summed twice differs";
    GetParam().apply(stage, one(), two());
    EXPECT_NE(state_checksum(stage), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateChecksumTest,
    ::testing::Values(
        Change{"PlayerTwoOnePixelRight", [](Estagio *, Boneco &, Boneco &two) { two.x++; }},
        Change{"PlayerOneOnePixelDown", [](Estagio *, Boneco &one, Boneco &) { one.y++; }},
        Change{"PlayerOneHealth", [](Estagio *, Boneco &one, Boneco &) { one.health--; }},
        Change{"PlayerTwoAttacking", [](Estagio *, Boneco &, Boneco &two) { two.attacking = !two.attacking; }},
        Change{"PlayerTwoKnockedBack", [](Estagio *, Boneco &, Boneco &two) { two.knockback_active = 1; }},
        Change{"PlayerOneJumping", [](Estagio *, Boneco &one, Boneco &) { one.jumping = !one.jumping; }},
        Change{"PlayerOneFacing", [](Estagio *, Boneco &one, Boneco &) { one.facing = !one.facing; }},
        Change{"AnEnemyMoved", [](Estagio *s, Boneco &, Boneco &) { an_enemy(s)->x--; }},
        Change{"AnEnemyHealth", [](Estagio *s, Boneco &, Boneco &) { an_enemy(s)->health--; }},
        Change{"TheWaveCount", [](Estagio *s, Boneco &, Boneco &) { s->wave++; }},
        Change{"TheScroll", [](Estagio *s, Boneco &, Boneco &) { s->background->scroll_x++; }},
        Change{"TheClockATick", [](Estagio *s, Boneco &, Boneco &) { s->clock += 0.1f; }},
        Change{"TwoCharactersSwapped", [](Estagio *s, Boneco &, Boneco &) { std::swap(s->objects[0], s->objects[1]); }}),
    [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.name); });

}   // namespace
