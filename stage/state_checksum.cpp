// The game's state as one number; see state_checksum.h.
#include "stage/state_checksum.h"

#include <cstring>

#include "characters/boneco.h"
#include "platform/timers.h"
#include "stage/callback_state.h"
#include "stage/game_random.h"

// Folds value into an FNV-1a sum, byte by byte.
static void fold(uint32_t *sum, int32_t value)
{
    for (int i = 0; i < 4; i++) {
        *sum ^= (uint8_t)(value >> (8 * i));
        *sum *= 16777619u;
    }
}

// Folds every value of a list.
template <size_t N>
static void fold_all(uint32_t *sum, const int32_t (&values)[N])
{
    for (int32_t value : values)
        fold(sum, value);
}

// The clock in hundredths of a stage second: it moves in tenths.
static int32_t clock_hundredths(float clock)
{
    return (int32_t)(clock * 100.0f + (clock < 0 ? -0.5f : 0.5f));
}

// A stored float's own bits: two games that differ in its last bit differ here.
static int32_t bits_of(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The frame a character shows, as its place among its frames (-1: none of them).
static int32_t frame_shown(const Boneco *c)
{
    int walk_and_jump = 2 * c->walk_frames + 2 * c->jump_frames + 2;
    for (int i = 1; c->frames && i <= walk_and_jump; i++)
        if (c->image == c->frames[i])
            return i;
    for (int k = 0; c->attack_images && k < 2 * c->attack_frames; k++)
        if (c->image == c->attack_images[k])
            return 1000 + k;
    return -1;
}

// One character's whole state in play: place, health, walk, jump, attack and
// knock-back progress, its virtual keys, the strike pending on it, what it shows.
static void fold_character(uint32_t *sum, const Boneco *c)
{
    const int32_t fighter[] = {c->kind, c->x, c->y, c->health, c->pending_damage, c->attack_damage,
                               c->facing, c->jumping, c->attacking, c->hit_from, c->knockback_active,
                               c->attack_base, c->speed, c->sight, c->slot,
                               c->blocked_right, c->blocked_left, c->blocked_up, c->blocked_down,
                               c->walk_cursor_right, c->walk_cursor_left,
                               c->walk_first_right, c->walk_first_left,
                               c->jump_base_right, c->jump_base_left,
                               bits_of(c->jump_start_time), bits_of(c->jump_elapsed),
                               bits_of(c->jump_duration), c->jump_dx, c->jump_start_x,
                               c->jump_start_y, c->jump_velocity,
                               c->ai_up, c->ai_down, c->ai_right, c->ai_left, c->ai_run, c->ai_jump,
                               c->ai_attack, frame_shown(c)};
    fold_all(sum, fighter);
}

// Everything the timer callbacks share (callback_state.h).
static void fold_callback_state(uint32_t *sum)
{
    const int32_t shared[] = {render_busy, attack_ready, bits_of(attack_start_time), attack_step,
                              knockback_ready, knockback_start_x, knockback_busy, scroll_ready,
                              chase_target, dodge_direction, chase_waiting, bits_of(chase_wait_start),
                              victory_shown, game_over_shown, pause_key_last};
    fold_all(sum, shared);
    for (int last : start_button_last)
        fold(sum, last);
}

// The callbacks installed: how many, and each one's due time and period. The due
// times count from the earliest, so that two machines whose logical clocks began
// at different moments sum the same game alike.
struct TimerFold {
    uint32_t *sum;
    long earliest;
    int32_t count;
};

static void find_earliest(long due, long, void *context)
{
    TimerFold *f = (TimerFold *)context;
    if (f->count++ == 0 || due < f->earliest)
        f->earliest = due;
}

static void fold_timer(long due, long period, void *context)
{
    TimerFold *f = (TimerFold *)context;
    fold(f->sum, (int32_t)(due - f->earliest));
    fold(f->sum, (int32_t)period);
}

static void fold_timers(uint32_t *sum)
{
    TimerFold f = {sum, 0, 0};
    sched_walk_timers(find_earliest, &f);
    fold(sum, f.count);
    sched_walk_timers(fold_timer, &f);
}

uint32_t state_checksum(const Estagio *stage)
{
    uint32_t sum = 2166136261u;
    const int32_t world[] = {stage->count, stage->wave, stage->wave_spawned, stage->enemies_alive,
                             stage->stage_number, stage->paused, stage->p1_slot, stage->p2_slot,
                             stage->background->scroll_x, stage->background->page,
                             stage->background->scrolling, clock_hundredths(stage->clock),
                             (int32_t)game_random_position()};
    fold_all(&sum, world);
    for (int i = 0; i < stage->count; i++)
        fold_character(&sum, stage->objects[i]);
    fold_callback_state(&sum);
    fold_timers(&sum);
    return sum;
}
