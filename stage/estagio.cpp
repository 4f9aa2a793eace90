// The stage, its object list and its background.
#include "stage/estagio.h"

#include "characters/boneco.h"
#include "platform/pictures.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/backgrounds.h"
#include "stage/callback_state.h"
#include "stage/enemy_pool.h"
#include "stage/stage_tick.h"

Estagio *current_stage = nullptr;

Cenario::Cenario(const char *file, int floor_top)
{
    scrolling = 0;
    page = 0;
    scroll_x = 0;
    this->floor_top = floor_top;
    image = picture(file);
}

Cenario::~Cenario()
{
    // The picture is the store's, kept for the run.
}

Estagio::Estagio(int gravity, int players)
{
    count = 0;
    player_characters[0] = player_characters[1] = nullptr;
    empty_enemy_pool();
    reset_callback_state();
    render_busy = 1;   // as if the first frame were being composed: no knock-back starts yet
    p1_slot = 0;
    p2_slot = 1;
    this->players = players;
    buffer = create_bitmap(FRAME_W, FRAME_H);
    clock = 0.0f;
    quit = 0;
    this->gravity = gravity;
    background = new Cenario(STREET.file, STREET.floor_top);
    enemies_alive = 0;
    waves_per_stage = 4;
    wave = 0;
    paused = 0;
    stage_number = 0;
    wave_spawned = 0;
    sched_install_int(stage_tick, 100);
}

Estagio::~Estagio()
{
    sched_remove_int(stage_tick);
}

void add_object(Estagio *stage, Boneco *b)
{
    // The list never holds more than two players and four enemies; a twenty-first
    // character is refused rather than written past the end of the list.
    if (stage->count >= MAX_OBJECTS) {
        trace("lista cheia\n");
        return;
    }
    if (b->kind == KIND_PLAYER_ONE || b->kind == KIND_PLAYER_TWO)
        stage->player_characters[b->kind - 1] = b;
    b->slot = stage->count;
    stage->objects[stage->count] = b;
    stage->count += 1;
}

// Index of b in the list, or -1.
static int find_object(const Estagio *stage, const Boneco *b)
{
    for (int i = 0; i < stage->count; i++)
        if (stage->objects[i] == b)
            return i;
    return -1;
}

// True when a listed character other than b is attacking.
static bool other_attacker(const Estagio *stage, const Boneco *b)
{
    for (int i = 0; i < stage->count; i++)
        if (stage->objects[i] != b && stage->objects[i]->attacking)
            return true;
    return false;
}

// Closes the gap left at index i, keeping every slot in step.
static void close_gap(Estagio *stage, int i)
{
    for (int k = i + 1; k < stage->count; k++) {
        stage->objects[k - 1] = stage->objects[k];
        stage->objects[k - 1]->slot -= 1;
    }
    if (stage->p1_slot > i)
        stage->p1_slot -= 1;
    if (stage->p2_slot > i)
        stage->p2_slot -= 1;
    stage->count -= 1;
}

void remove_object(Estagio *stage, Boneco *b)
{
    trace("removendo\n");
    int i = find_object(stage, b);
    if (i < 0) {
        trace("nao encontrou\n");
        return;
    }
    // Enemies left from the first stage count against the second stage's wave:
    // the count stops at zero, so that the wave is cleared once it reads zero.
    if (b->kind == KIND_ENEMY && stage->enemies_alive > 0)
        stage->enemies_alive -= 1;
    trace("INIMIGOS VIVOS : %d\n", stage->enemies_alive);
    if (b->kind == KIND_PLAYER_ONE)
        stage->p1_slot = -1;
    if (b->kind == KIND_PLAYER_TWO)
        stage->p2_slot = -1;
    // Its attack timer stops with the others: free the shared attack timeline, or
    // every later attack would follow a timeline that never ends cleanly. Another
    // character still attacking keeps playing it, and keeps it.
    if (b->attacking && !other_attacker(stage, b))
        attack_ready = 1;
    if (b->kind == KIND_ENEMY)
        release_enemy(b);
    else
        b->stop_timers();
    close_gap(stage, i);
}

void free_current_stage(void)
{
    Estagio *stage = current_stage;
    if (!stage)
        return;
    for (int i = 0; i < stage->count; i++)
        if (stage->objects[i]->kind == KIND_ENEMY)
            release_enemy(stage->objects[i]);
    stage->count = 0;
    destroy_bitmap(stage->buffer);
    delete stage->background;
    delete stage;
    current_stage = nullptr;
}
