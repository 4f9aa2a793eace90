// Control and movement of one character: knock-back and attack starts, take-off,
// steering in the air, walking with its animation, and the limits of the floor band.
#include "characters/control.h"

#include <allegro.h>

#include "characters/attack.h"
#include "characters/boneco.h"
#include "characters/jump.h"
#include "interaction/collision.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "stage/assist.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"

static PlayerActions players_input = nullptr;   // written on the main thread before a game starts

void read_players_from(PlayerActions reader)
{
    players_input = reader;
}

// What player (0 or 1) holds: its input, or nothing while the game has set none.
static HeldActions player_actions(int player)
{
    if (!players_input)
        return {false, false, false, false, false, false, false};
    return players_input(player);
}

// A player reads its own input, an enemy its virtual keys.
static HeldActions held_actions(const Boneco *b)
{
    if (b->kind == KIND_PLAYER_ONE)
        return player_actions(0);
    if (b->kind == KIND_PLAYER_TWO)
        return player_actions(1);
    return {b->ai_up != 0, b->ai_down != 0, b->ai_right != 0, b->ai_left != 0,
            b->ai_run != 0, b->ai_jump != 0, b->ai_attack != 0};
}

// An enemy walks its step as the assist has it; it never runs.
static int step_of(const Boneco *b, const HeldActions &held)
{
    int speed = b->kind == KIND_ENEMY ? enemy_step(b->speed) : b->speed;
    return held.run ? 2 * speed : speed;
}

// Shows the next frame of a walk cycle and moves its cursor on, wrapping at the
// end of its group of walk_frames frames starting at first.
static void advance_cycle(Boneco *b, int *cursor, int first)
{
    b->image = b->frames[*cursor];
    *cursor += 1;
    if (*cursor == first + b->walk_frames)
        *cursor = first;
}

static void advance_right_cycle(Boneco *b) { advance_cycle(b, &b->walk_cursor_right, b->walk_first_right); }

static void advance_left_cycle(Boneco *b) { advance_cycle(b, &b->walk_cursor_left, b->walk_first_left); }

// Airborne frame offset: the slice of the flight reached, never past the last jump frame.
static int airborne_offset(const Boneco *b)
{
    double slice = ((double)b->jump_duration / b->jump_frames) / 5.0;
    int i = (int)(b->jump_elapsed / slice);
    if (i > b->jump_frames - 1)
        i = b->jump_frames - 1;
    return i < 0 ? 0 : i;
}

static void airborne_control(Boneco *b, const HeldActions &held)
{
    if (b->jump_frames > 0) {
        int base = b->facing == FACING_RIGHT ? b->jump_base_right : b->jump_base_left;
        b->image = b->frames[base + airborne_offset(b)];
    }
    int step = step_of(b, held);
    if (held.right)
        b->x += step;
    if (held.left)
        b->x -= step;
}

static void take_off(Boneco *b, const HeldActions &held)
{
    if (held.right) {
        b->image = b->frames[b->jump_base_right];
        b->jump_dx = 1;
    } else if (held.left) {
        b->image = b->frames[b->jump_base_left];
        b->jump_dx = -1;
    } else {
        b->image = b->frames[b->facing];
        b->jump_dx = 0;
    }
    b->jumping = 1;
    b->jump_start_x = b->x;
    b->jump_start_y = b->y;
    b->jump_start_time = current_stage->clock;
    sched_install_param_int(jump_tick, b, 30);
    play_effect(Effect::JUMP);
}

static void walk_or_stand(Boneco *b, const HeldActions &held)
{
    int step = step_of(b, held);
    if (held.right && !b->blocked_right)
        b->x += step;
    else if (held.left && !b->blocked_left)
        b->x -= step;
    if (held.up && !b->blocked_up)
        b->y -= step;
    else if (held.down && !b->blocked_down)
        b->y += step;

    // Facing and frame follow the held keys alone: a blocked walker still treads.
    if (held.right) {
        b->facing = FACING_RIGHT;
        advance_right_cycle(b);
    } else if (held.left) {
        b->facing = FACING_LEFT;
        advance_left_cycle(b);
    } else if (held.up || held.down) {
        if (b->facing == FACING_RIGHT)
            advance_right_cycle(b);
        else
            advance_left_cycle(b);
    } else {
        b->image = b->frames[b->facing];
    }
}

void clamp_position(Boneco *b)
{
    // No enemy goes right of the line it waits on, so a player at the right edge
    // always has it within sight.
    if (b->kind == KIND_ENEMY && b->x > ENEMY_ENTRY_X)
        b->x = ENEMY_ENTRY_X;
    // An enemy walking in from beyond the right edge is left alone until it is on
    // screen; a player pushed there (a knock-back shared with such an enemy) comes back.
    bool walking_in = b->kind == KIND_ENEMY && b->x > FRAME_W;
    if (walking_in || b->y > FRAME_H)
        return;
    if (b->x < 0)
        b->x = 0;
    if (b->x > FRAME_W - b->frame_width)
        b->x = FRAME_W - b->frame_width;
    if (b->y > FRAME_H - b->frame_height)
        b->y = FRAME_H - b->frame_height;
    int floor_top = current_stage->background->floor_top;
    if (b->y + b->frame_height < floor_top && b->jumping == 0)
        b->y = floor_top - b->frame_height;
}

// Starts a pending knock-back; true when the update must end here.
static bool knockback_check(Boneco *b)
{
    if (b->hit_from == NOT_HIT)
        return false;
    if (b->knockback_active)
        return true;
    if (render_busy)
        return false;   // the first frame is still being composed: act as if unhit
    sched_install_param_int(knockback_tick, b, 50);
    b->knockback_active = 1;
    play_effect(Effect::BLOW);
    return true;
}

void boneco_update(void *character)
{
    Boneco *b = (Boneco *)character;
    update_collisions();
    clear_keybuf();
    if (current_stage->paused)
        return;
    if (knockback_check(b))
        return;

    HeldActions held = held_actions(b);
    if (held.attack) {
        if (b->attacking == 0) {
            b->attacking = 1;
            sched_install_param_int(attack_tick, b, 50);
            play_effect(Effect::SWING);
        }
        return;
    }
    if (b->attacking)
        return;

    if (b->jumping)
        airborne_control(b, held);
    else if (held.jump)
        take_off(b, held);
    else
        walk_or_stand(b, held);

    clamp_position(b);
    clear_keybuf();
}
