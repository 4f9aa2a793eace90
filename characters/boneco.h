// A character on the stage, player or enemy, with the frames cut from its sprite sheet.
#ifndef CHARACTERS_BONECO_H
#define CHARACTERS_BONECO_H

#include <allegro.h>

#include "characters/sheets.h"
#include "platform/frame_size.h"

// The codes stored in kind.
const int KIND_ENEMY = 0;
const int KIND_PLAYER_ONE = 1;
const int KIND_PLAYER_TWO = 2;

// The codes stored in facing; frames[facing] is the standing frame of that facing.
const int FACING_RIGHT = 1;
const int FACING_LEFT = 2;

// The codes stored in hit_from: a pending knock-back and the way it pushes.
const int NOT_HIT = 0;
const int PUSHED_LEFT = 1;    // struck by a character on its right
const int PUSHED_RIGHT = 2;   // struck by a character on its left

// Where every enemy waits to enter, beyond the right edge; no enemy goes further right.
const int ENEMY_ENTRY_X = FRAME_W + 100;

// Everything a character is in play, as one plain record: the game's copies hold
// it whole, so a field lives here and nowhere else in Boneco.
struct BonecoState {
    char name[52];   // sheet file name without ".bmp"
    int x, y;        // top-left corner of the frame on screen
    int blocked_right, blocked_left, blocked_up, blocked_down;
    int frame_width;
    int frame_height;
    int margin_x;   // insets of the collision box
    int margin_y;
    int slot;   // index in the stage's object list, -1 before insertion
    int kind;   // KIND_ENEMY, KIND_PLAYER_ONE or KIND_PLAYER_TWO
    int walk_frames;
    int jump_frames;
    int attack_frames;
    int speed;
    int jumping;
    int jump_base_right;
    int jump_base_left;
    int walk_first_right;
    int walk_first_left;
    int walk_cursor_right;
    int walk_cursor_left;
    int facing;               // FACING_RIGHT or FACING_LEFT
    BITMAP **frames;          // entries 1 ... 2b + 2c + 2, shared by the sheet's characters
    BITMAP **attack_images;   // entries 0 ... 2d - 1, shared likewise
    BITMAP *image;            // the frame shown now
    float jump_start_time;
    float jump_elapsed;
    float jump_duration;
    int jump_dx;
    int jump_start_x;
    int jump_start_y;
    int jump_velocity;
    int ai_up, ai_down, ai_right, ai_left, ai_run, ai_jump, ai_attack;
    int attacking;
    int hit_from;   // NOT_HIT, PUSHED_LEFT or PUSHED_RIGHT
    int knockback_active;
    int attack_base;
    int health;
    int pending_damage;
    int attack_damage;
    int sight;   // pursuit range of an enemy
};

class Boneco : public BonecoState {
public:
    Boneco(const char *file, int kind, int x, int y, int jump_velocity, int speed, int walk_frames,
           int jump_frames, int attack_frames, int frame_width, int attack_frame_width,
           int frame_height, int gravity, int health, int attack_damage);
    // The same, with the sheet's numbers taken from the fighter table.
    Boneco(const FighterSheet &sheet, int kind, int x, int y, int gravity);
    // Stops the timers; calls no bitmap function (the frames are the sheet's, kept for the run).
    ~Boneco();

    Boneco(const Boneco &) = delete;
    Boneco &operator=(const Boneco &) = delete;

    // Removes every timer installed with this character as parameter.
    void stop_timers();

private:
    void cut_sheet(const char *file, int attack_frame_width);
};

static_assert(sizeof(Boneco) == sizeof(BonecoState), "a character's fields belong to BonecoState");

#endif
