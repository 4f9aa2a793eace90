// The game's state as one copy; see game_state.h.
#include "game/game_state.h"

#include <type_traits>

#include "platform/trace.h"

// Every part is plain memory, copied whole: a field added to any of them is copied with it.
static_assert(std::is_trivially_copyable<EstagioState>::value, "the stage is copied whole");
static_assert(std::is_trivially_copyable<CenarioState>::value, "the background is copied whole");
static_assert(std::is_trivially_copyable<BonecoState>::value, "a character is copied whole");
static_assert(std::is_trivially_copyable<CallbackState>::value, "the shared values are copied whole");
static_assert(std::is_trivially_copyable<GameRandom>::value, "the generator is copied whole");

void save_game_state(GameState *state)
{
    const Estagio *stage = current_stage;
    // Assigning the whole Estagio to an EstagioState copies only that base part; the background
    // and the characters are reached through pointers, so each is copied on its own below.
    state->stage = *stage;
    state->background = *stage->background;
    for (int p = 0; p < 2; p++)
        if (stage->player_characters[p])
            state->players[p] = *stage->player_characters[p];
    save_enemy_pool(&state->enemies);
    state->callbacks = callback_state;
    state->random = save_game_random();
    sched_save(&state->scheduler);
    state->trace_sum = trace_checksum();
    state->end = end_requested();
}

void restore_game_state(const GameState &state)
{
    Estagio *stage = current_stage;
    // The cast to the base reference makes the assignment write only the EstagioState part, so the
    // stage's pointers to its background and characters stay as they are.
    static_cast<EstagioState &>(*stage) = state.stage;
    static_cast<CenarioState &>(*stage->background) = state.background;
    for (int p = 0; p < 2; p++)
        if (stage->player_characters[p])
            static_cast<BonecoState &>(*stage->player_characters[p]) = state.players[p];
    restore_enemy_pool(state.enemies);
    callback_state = state.callbacks;
    restore_game_random(state.random);
    sched_restore(state.scheduler);
    trace_checksum_restore(state.trace_sum);
    restore_end(state.end);
}

long run_game_step(StepKind kind)
{
    set_step_kind(kind);
    long t = sched_run_step();
    // The kind is reset even when no step ran (t is -1), so a later step is never left running as
    // a guess.
    set_step_kind(StepKind::CONFIRMED);
    return t;
}
