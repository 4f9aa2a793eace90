// The game's state as one number; see state_checksum.h.
#include "stage/state_checksum.h"

#include <cstring>

#include "characters/boneco.h"

// Folds value into an FNV-1a sum, byte by byte.
static void fold(uint32_t *sum, int32_t value)
{
    for (int i = 0; i < 4; i++) {
        *sum ^= (uint8_t)(value >> (8 * i));
        *sum *= 16777619u;
    }
}

// The clock in hundredths of a stage second: it moves in tenths.
static int32_t clock_hundredths(float clock)
{
    return (int32_t)(clock * 100.0f + (clock < 0 ? -0.5f : 0.5f));
}

uint32_t state_checksum(const Estagio *stage)
{
    uint32_t sum = 2166136261u;
    const int32_t world[] = {stage->count, stage->wave, stage->wave_spawned, stage->enemies_alive,
                             stage->stage_number, stage->paused, stage->p1_slot, stage->p2_slot,
                             stage->background->scroll_x, stage->background->page,
                             stage->background->scrolling, clock_hundredths(stage->clock)};
    for (int32_t value : world)
        fold(&sum, value);
    for (int i = 0; i < stage->count; i++) {
        const Boneco *c = stage->objects[i];
        const int32_t fighter[] = {c->kind, c->x, c->y, c->health, c->pending_damage, c->facing,
                                   c->jumping, c->attacking, c->hit_from, c->knockback_active,
                                   c->ai_up, c->ai_down, c->ai_right, c->ai_left, c->ai_attack};
        for (int32_t value : fighter)
            fold(&sum, value);
    }
    return sum;
}
