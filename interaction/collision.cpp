// Collision between characters on the floor band.
#include "interaction/collision.h"

#include "characters/boneco.h"
#include "stage/assist.h"
#include "stage/estagio.h"

// Every function here takes indices into current_stage->objects, so each must be below
// current_stage->count.
static Boneco *at(int i) { return current_stage->objects[i]; }

// The box is the frame inset by the margins on each side: x 100, frame_width 64 and margin_x 10
// give left 110 and right 154.
int right_edge(int i) { return at(i)->x + at(i)->frame_width - at(i)->margin_x; }
int left_edge(int i) { return at(i)->x + at(i)->margin_x; }
int top_edge(int i) { return at(i)->y + at(i)->margin_y; }
int bottom_edge(int i) { return at(i)->y + at(i)->frame_height - at(i)->margin_y; }

int rows_overlap(int a, int b)
{
    // The bounds are strict: foot lines at 200 and 224 share a row, but 200 and 225 do not.
    return bottom_edge(b) - 25 < bottom_edge(a) && bottom_edge(a) < bottom_edge(b) + 25;
}

int columns_overlap(int a, int b)
{
    // When b lies wholly inside a, neither of a's edges is strictly inside b, so (a, b) gives 0
    // while (b, a) gives 1.
    return (left_edge(b) < right_edge(a) && right_edge(a) < right_edge(b)) ||
           (left_edge(b) < left_edge(a) && left_edge(a) < right_edge(b));
}

int columns_overlap_reach(int a, int b)
{
    // The first test reaches 30 pixels left of b, but the second asks a's left edge to be more
    // than 30 pixels inside b.
    return (left_edge(b) - 30 < right_edge(a) && right_edge(a) < right_edge(b)) ||
           (left_edge(b) + 30 < left_edge(a) && left_edge(a) < right_edge(b));
}

// One enemy and one player.
static bool opponents(const Boneco *a, const Boneco *b)
{
    return (a->kind == KIND_ENEMY) != (b->kind == KIND_ENEMY);
}

static void strike(Boneco *victim, int from, const Boneco *striker)
{
    victim->hit_from = from;
    // The first argument tells blow_damage whether the victim is not an enemy.
    victim->pending_damage = blow_damage(victim->kind != KIND_ENEMY, striker->attack_damage);
}

// Same row: side blocking, and strikes by an attacking character.
static void same_row(int i, int j)
{
    Boneco *a = at(i), *b = at(j);
    // Both orders of each pair come here, so every flag set for one side is also set from the
    // other's turn.
    if (left_edge(j) <= right_edge(i) && right_edge(i) <= right_edge(j)) {
        // a stands on the left
        bool reach = opponents(a, b) && columns_overlap_reach(i, j);
        a->blocked_right = 1;
        if (b->attacking && reach)
            strike(a, PUSHED_LEFT, b);
        b->blocked_left = 1;
        if (a->attacking && reach)
            strike(b, PUSHED_RIGHT, a);
    } else if (left_edge(j) <= left_edge(i) && left_edge(i) <= right_edge(j)) {
        // a stands on the right; this case strikes whatever the kinds
        a->blocked_left = 1;
        if (b->attacking)
            strike(a, PUSHED_RIGHT, b);
        b->blocked_right = 1;
        if (a->attacking)
            strike(b, PUSHED_LEFT, a);
    }
}

// Different rows: the one in front blocks the one behind, up and down.
static void different_rows(int i, int j)
{
    Boneco *a = at(i), *b = at(j);
    // Here a's top lies within b's height and a's feet are lower, so a stands in front and cannot
    // move up.
    if (top_edge(j) <= top_edge(i) && top_edge(i) <= bottom_edge(j) && bottom_edge(i) > bottom_edge(j)) {
        a->blocked_up = 1;
        b->blocked_down = 1;
    } else if (top_edge(j) <= bottom_edge(i) && bottom_edge(i) <= bottom_edge(j) && top_edge(i) > top_edge(j)) {
        a->blocked_down = 1;
        b->blocked_up = 1;
    }
}

void update_collisions(void)
{
    int count = current_stage->count;
    for (int i = 0; i < count; i++) {
        Boneco *c = at(i);
        // Clearing first makes every flag describe only this update's overlaps.
        c->blocked_right = c->blocked_left = c->blocked_up = c->blocked_down = 0;
    }
    for (int i = 0; i < count; i++) {
        for (int j = 0; j < count; j++) {
            // A jumping character neither blocks nor is struck.
            if (i == j || at(i)->jumping || at(j)->jumping)
                continue;
            if (rows_overlap(i, j))
                same_row(i, j);
            else if (columns_overlap(i, j))
                different_rows(i, j);
        }
    }
}
