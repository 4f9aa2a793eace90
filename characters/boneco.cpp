// Construction of a character: its banner, its frames, its place in the stage, its timers.
#include "characters/boneco.h"

#include <cstring>

#include "characters/control.h"
#include "characters/sheet_frames.h"
#include "interaction/pursuit.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/estagio.h"
#include "stage/game_random.h"

static void write_banner(int kind)
{
    // Any other kind writes no banner.
    if (kind == KIND_ENEMY)
        trace(" \n\n########### INIMIGO #######\n");
    else if (kind == KIND_PLAYER_ONE)
        trace(" \n\n########### PLAYER 1 #######\n");
    else if (kind == KIND_PLAYER_TWO)
        trace(" \n\n########### PLAYER 2 #######\n");
}

// Pursuit range: at least 400, below 1024.
static int draw_sight(void)
{
    // Draws are repeated until one reaches 400, so the range is 400 to 1023.
    int sight = game_random() % 1024;
    while (sight < 400)
        sight = game_random() % 1024;
    return sight;
}

Boneco::Boneco(const FighterSheet &s, int kind, int x, int y, int gravity)
    : Boneco(s.file, kind, x, y, s.jump_velocity, s.speed, s.walk_frames, s.jump_frames,
             s.attack_frames, s.frame_width, s.attack_frame_width, s.frame_height, gravity,
             s.health, s.attack_damage)
{
}

Boneco::Boneco(const char *file, int kind, int x, int y, int jump_velocity, int speed,
               int walk_frames, int jump_frames, int attack_frames, int frame_width,
               int attack_frame_width, int frame_height, int gravity, int health, int attack_damage)
{
    write_banner(kind);
    this->walk_frames = walk_frames;
    this->jump_frames = jump_frames;
    this->attack_frames = attack_frames;
    this->frame_width = frame_width;
    this->frame_height = frame_height;
    trace("to mexendo com : %s\noi\n", file);
    // cut_sheet reads walk_frames, jump_frames, attack_frames, frame_width and frame_height from
    // the fields, so these must be set before it runs.
    cut_sheet(file, attack_frame_width);

    attack_base = 0;
    snprintf(name, sizeof name, "%s", file);
    size_t length = strlen(name);
    // Drops the last four characters, the ".bmp", so "wolverine.bmp" gives "wolverine"; a name
    // under four characters becomes empty.
    name[length >= 4 ? length - 4 : 0] = '\0';

    blocked_right = blocked_left = blocked_up = blocked_down = 0;
    ai_up = ai_down = ai_right = ai_left = ai_run = ai_jump = ai_attack = 0;
    trace("zerei vetor de colisao e movimento inimigo\n");

    slot = -1;
    jumping = 0;
    // frames[1] is the standing frame facing right, as FACING_RIGHT is 1.
    image = frames[1];
    this->jump_velocity = jump_velocity;
    this->speed = speed;
    this->y = y;
    // Time of flight 2v/g: velocity 150 and gravity 10 give 30.
    jump_duration = (float)(2.0 * jump_velocity / gravity);
    jump_start_time = jump_elapsed = 0.0f;
    jump_dx = jump_start_x = jump_start_y = 0;
    pending_damage = 0;

    if (kind == KIND_PLAYER_ONE || kind == KIND_PLAYER_TWO) {
        this->x = x;
    } else {
        // Enemies wait beyond the right edge, on a random row of the floor band.
        this->x = ENEMY_ENTRY_X;
        // The row is FRAME_H minus 0 to 299.
        this->y = FRAME_H - game_random() % 300;
        trace("inicializei inimigo no estagio\n");
    }

    margin_x = margin_y = 15;
    // Frames run 1 and 2 standing, jump right from 3, jump left from c + 3, walk right from 2c +
    // 3, walk left b later: player one (b 6, c 2) walks right on 7 to 12 and left on 13 to 18.
    jump_base_right = 3;
    this->kind = kind;
    jump_base_left = jump_frames + 3;
    walk_first_right = walk_cursor_right = 2 * jump_frames + 3;
    walk_first_left = walk_cursor_left = 2 * jump_frames + 3 + walk_frames;
    facing = FACING_RIGHT;
    hit_from = NOT_HIT;
    attacking = knockback_active = 0;
    this->health = health;
    this->attack_damage = attack_damage;

    sight = draw_sight();
    trace("defini visao do inimigo\n");

    add_object(current_stage, this);
    trace("inseri no array de objetos\n");
    if (slot >= 0) {   // a character the full list refused never acts
        // Updates run every 100 ms; enemies also chase every 100 ms.
        sched_install_param_int(boneco_update, this, 100);
        trace("criei contador pra movimento boneco\n");
        if (kind == KIND_ENEMY) {
            sched_install_param_int(chase_tick, this, 100);
            trace("mandei inimigo perseguir\n");
        }
    }
    trace("termino classe boneco\n#########################\n");
}

// Takes the frames of the sheet, cut once for every character of that sheet.
void Boneco::cut_sheet(const char *file, int attack_frame_width)
{
    SheetCut cut = {file, walk_frames, jump_frames, attack_frames, frame_width, attack_frame_width,
                    frame_height};
    // The reference stays valid: the cuts are kept in a deque, never released.
    const SheetFrames &shared = sheet_frames(cut);
    // Without its sheet every frame is an empty mask-colour cell, and construction goes on.
    if (!shared.from_sheet)
        trace(" load do bitmap deu pau \n");
    trace("criei bitmap\n");
    frames = shared.frames;
    trace("capturei bitmaps\n");
    attack_images = shared.attack_images;
    trace("capturei bitmaps de ataque\n");
}

void Boneco::stop_timers()
{
    // Covers update, chase, jump, attack and knock-back timers alike.
    sched_remove_all_with_param(this);
}

Boneco::~Boneco()
{
    stop_timers();   // the frames are the sheet's, shared and kept for the run
}
