// Collision between listed characters: side blocking on one row, up/down blocking
// across rows, strikes by attacking characters, and the box tests behind them.
#include "interaction/collision.h"
#include "support/fixtures.h"

namespace {

enum Who { P1,
           P2,
           E1,
           E2 };

struct Place {
    Who who;
    int x, y;
    int attacking;
    int jumping;
};

// What the pass leaves in a character: blocked right/left/up/down, pending strike.
struct After {
    int right, left, up, down;
    int hit_from, damage;
};

bool operator==(const After &a, const After &b)
{
    return a.right == b.right && a.left == b.left && a.up == b.up && a.down == b.down &&
           a.hit_from == b.hit_from && a.damage == b.damage;
}

std::ostream &operator<<(std::ostream &os, const After &a)
{
    return os << "blocked r" << a.right << " l" << a.left << " u" << a.up << " d" << a.down
              << ", hit_from " << a.hit_from << ", damage " << a.damage;
}

After after(const Boneco &b)
{
    return {b.blocked_right, b.blocked_left, b.blocked_up, b.blocked_down, b.hit_from, b.pending_damage};
}

const After NOTHING = {0, 0, 0, 0, 0, 0};
const After RIGHT = {1, 0, 0, 0, 0, 0};
const After LEFT = {0, 1, 0, 0, 0, 0};
const After BOTH_SIDES = {1, 1, 0, 0, 0, 0};
const After UP = {0, 0, 1, 0, 0, 0};
const After DOWN = {0, 0, 0, 1, 0, 0};

// Listed in this order: player one, player two, two quick enemies (89x109 frames).
class CollisionTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        e1 = make_enemy(QUICK_ENEMY_SHEET);
        e2 = make_enemy(QUICK_ENEMY_SHEET);
    }
    Boneco &of(Who w)
    {
        Boneco *all[] = {&g->player_one, &g->player_two, e1, e2};
        return *all[w];
    }
    // Everyone idle, far apart off to the right, with stale blocked flags to be cleared.
    void park_everyone()
    {
        for (int w = P1; w <= E2; w++) {
            Boneco &b = of(Who(w));
            b.x = 3000 + 400 * w;
            b.y = 400;
            b.attacking = b.jumping = 0;
            b.hit_from = b.pending_damage = 0;
            b.blocked_right = b.blocked_left = b.blocked_up = b.blocked_down = 1;
        }
    }
    void place(const Place &p)
    {
        Boneco &b = of(p.who);
        b.x = p.x;
        b.y = p.y;
        b.attacking = p.attacking;
        b.jumping = p.jumping;
    }
    Boneco *e1 = nullptr, *e2 = nullptr;
};

TEST_F(CollisionTest, EdgesAreTheFrameShrunkByTheMargins)
{
    Boneco &one = of(P1);
    one.x = 100;
    one.y = 400;
    EXPECT_EQ(left_edge(one.slot), 115);
    EXPECT_EQ(right_edge(one.slot), 200);
    EXPECT_EQ(top_edge(one.slot), 415);
    EXPECT_EQ(bottom_edge(one.slot), 507);
}

TEST_F(CollisionTest, OverlapTestsAtTheirBounds)
{
    Boneco &one = of(P1), &e = *e1;
    int a = one.slot, b = e.slot;
    one.x = 100;
    one.y = 400;                      // box 115..200, feet at 507
    e.x = 120;                        // box 135..194, inside player one's span
    for (int y : {437, 413, 389}) {   // feet 24 below, level, 24 above
        e.y = y;
        EXPECT_EQ(rows_overlap(a, b), 1) << y;
        EXPECT_EQ(rows_overlap(b, a), 1) << y;
    }
    for (int y : {438, 388}) {   // feet 25 apart
        e.y = y;
        EXPECT_EQ(rows_overlap(a, b), 0) << y;
        EXPECT_EQ(rows_overlap(b, a), 0) << y;
    }
    // One span inside the other: only the inner one's edges lie inside.
    EXPECT_EQ(columns_overlap(b, a), 1);
    EXPECT_EQ(columns_overlap(a, b), 0);
    // Equal spans: no edge lies strictly inside.
    e2->x = e.x;
    EXPECT_EQ(columns_overlap(b, e2->slot), 0);
    EXPECT_EQ(columns_overlap(e2->slot, b), 0);
    // Touching edges are not strictly inside.
    e.x = 185;   // box 200..259
    EXPECT_EQ(columns_overlap(a, b), 0);
    e.x = 184;
    EXPECT_EQ(columns_overlap(a, b), 1);
    // The reach: 30 px out beyond b's left edge for a's right edge ...
    e.x = 215;   // enemy's left edge 230: 30 px right of player one's right edge
    EXPECT_EQ(left_edge(b) - 30, right_edge(a));
    EXPECT_EQ(columns_overlap_reach(a, b), 0);
    e.x -= 1;
    EXPECT_EQ(columns_overlap_reach(a, b), 1);
    // ... but a's left edge must lie 30 px inside b's span, not outside it.
    e.x = 141;   // box 156..215: right edge equal to player two's
    Boneco &two = of(P2);
    two.x = 100;                                        // box 115..215
    EXPECT_EQ(columns_overlap_reach(b, two.slot), 1);   // 156 > 115 + 30
    e.x = 126;                                          // box 141..200: right edge equal to player one's
    EXPECT_EQ(columns_overlap_reach(b, a), 0);          // 141 is not beyond 115 + 30
}

struct PairCase {
    const char *what;
    Place a, b;
    After a_after, b_after;
};

TEST_F(CollisionTest, PairsBlockAndStrikeByTheirPlaces)
{
    // Player one at (100, 400): box 115..200 by 415..507.
    const PairCase cases[] = {
        {"side by side, nobody attacking", {P1, 100, 400, 0, 0}, {E1, 180, 413, 0, 0}, RIGHT, LEFT},
        {"player one strikes the enemy on its right", {P1, 100, 400, 1, 0}, {E1, 180, 413, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 15}},
        {"the enemy strikes player one on its left", {P1, 100, 400, 0, 0}, {E1, 180, 413, 1, 0}, {1, 0, 0, 0, 1, 10}, LEFT},
        {"touching boxes strike", {P1, 100, 400, 1, 0}, {E1, 185, 413, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 15}},
        {"a one-pixel gap: nothing", {P1, 100, 400, 1, 0}, {E1, 186, 413, 1, 0}, NOTHING, NOTHING},
        {"player one strikes player two", {P1, 100, 400, 1, 0}, {P2, 180, 363, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 15}},
        {"player two strikes player one", {P1, 100, 400, 0, 0}, {P2, 180, 363, 1, 0}, {1, 0, 0, 0, 1, 20}, LEFT},
        {"enemy inside player one's span, player one strikes", {P1, 100, 400, 1, 0}, {E1, 120, 413, 0, 0}, LEFT, {1, 0, 0, 0, 1, 15}},
        {"enemy inside player one's span, the enemy strikes", {P1, 100, 400, 0, 0}, {E1, 120, 413, 1, 0}, {0, 1, 0, 0, 2, 10}, RIGHT},
        {"feet 24 px apart: one row", {P1, 100, 400, 1, 0}, {E1, 180, 437, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 15}},
        {"feet 25 px apart, the enemy in front: no strike", {P1, 100, 400, 1, 0}, {E1, 180, 438, 1, 0}, DOWN, UP},
        {"feet 25 px apart, the enemy behind", {P1, 100, 400, 1, 0}, {E1, 180, 388, 1, 0}, UP, DOWN},
        {"different rows, the box behind reaching above", {P2, 100, 363, 0, 0}, {E1, 120, 340, 1, 0}, NOTHING, NOTHING},
        {"equal spans on different rows", {E1, 300, 400, 0, 0}, {E2, 300, 440, 0, 0}, NOTHING, NOTHING},
        {"two enemies in one place, one attacking", {E1, 300, 450, 1, 0}, {E2, 300, 450, 0, 0}, BOTH_SIDES, BOTH_SIDES},
        {"two enemies, the left one strikes", {E1, 300, 450, 1, 0}, {E2, 340, 450, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 10}},
        {"two enemies, the right one strikes", {E1, 300, 450, 0, 0}, {E2, 340, 450, 1, 0}, {1, 0, 0, 0, 1, 10}, LEFT},
        {"two enemies, the left one listed second strikes", {E2, 300, 450, 1, 0}, {E1, 340, 450, 0, 0}, RIGHT, {0, 1, 0, 0, 2, 10}},
        {"equal right edges, narrower box 41 px inside: struck from its right", {P2, 100, 363, 1, 0}, {E1, 141, 413, 0, 0}, BOTH_SIDES, {1, 1, 0, 0, 1, 20}},
        {"equal right edges, narrower box 26 px inside: no strike", {P1, 100, 400, 1, 0}, {E1, 126, 413, 1, 0}, BOTH_SIDES, BOTH_SIDES},
        {"player one jumping", {P1, 100, 400, 1, 1}, {E1, 180, 413, 1, 0}, NOTHING, NOTHING},
        {"the enemy jumping", {P1, 100, 400, 1, 0}, {E1, 120, 413, 1, 1}, NOTHING, NOTHING},
    };
    for (const PairCase &c : cases) {
        park_everyone();
        place(c.a);
        place(c.b);
        update_collisions();
        EXPECT_EQ(after(of(c.a.who)), c.a_after) << c.what;
        EXPECT_EQ(after(of(c.b.who)), c.b_after) << c.what;
    }
}

TEST_F(CollisionTest, APendingStrikeOutlivesTheBlowAndTheContact)
{
    park_everyone();
    place({P1, 100, 400, 1, 0});
    place({E1, 180, 413, 0, 0});
    update_collisions();
    ASSERT_EQ(e1->hit_from, 2);
    of(P1).attacking = 0;
    update_collisions();
    EXPECT_EQ(e1->hit_from, 2);
    e1->x = 600;
    update_collisions();
    EXPECT_EQ(after(*e1), (After{0, 0, 0, 0, 2, 15}));
}

class CollisionBareStageTest : public WorldTest {};

TEST_F(CollisionBareStageTest, OneCharacterOnlyHasItsFlagsClearedAndNoneIsNothing)
{
    make_stage();
    update_collisions();   // nobody listed
    EXPECT_EQ(current_stage->count, 0);

    Boneco *e = make_enemy(QUICK_ENEMY_SHEET);
    e->attacking = 1;
    e->blocked_right = e->blocked_left = e->blocked_up = e->blocked_down = 1;
    e->hit_from = 1;
    e->pending_damage = 25;
    update_collisions();
    EXPECT_EQ(after(*e), (After{0, 0, 0, 0, 1, 25}));
}

}   // namespace
