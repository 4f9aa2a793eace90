// The four fighters' sprite sheets and the numbers each fighter is built with.
// The game cuts frames by these numbers and tools/paint paints cells of these sizes.
#ifndef CHARACTERS_SHEETS_H
#define CHARACTERS_SHEETS_H

struct FighterSheet {
    const char *file;   // sprite-sheet file, read from the working directory
    int jump_velocity;
    int speed;                // pixels per walking step
    int walk_frames;          // b: walking frames per direction
    int jump_frames;          // c: jumping frames per direction (0: never jumps)
    int attack_frames;        // d: attack frames per direction
    int frame_width;          // width of a standing, walking or jumping cell
    int attack_frame_width;   // width of an attack cell
    int frame_height;         // height of every cell
    int health;
    int attack_damage;
};

const FighterSheet PLAYER_ONE_SHEET = {"wolverine.bmp", 150, 38, 6, 2, 6, 115, 167, 122, 100, 15};
const FighterSheet PLAYER_TWO_SHEET = {"sabretooth.bmp", 130, 33, 5, 6, 4, 130, 136, 159, 100, 20};
const FighterSheet QUICK_ENEMY_SHEET = {"chunli.bmp", 130, 33, 11, 0, 5, 89, 134, 109, 35, 10};
const FighterSheet HEAVY_ENEMY_SHEET = {"blanka.bmp", 130, 33, 6, 0, 4, 118, 190, 121, 70, 25};

// Cells of frame_width before the attack cells: standing, jumping and walking, both facings.
inline int sheet_frame_cells(const FighterSheet &s)
{
    return 2 * s.walk_frames + 2 * s.jump_frames + 2;
}

// Whole width of a sheet: the frame cells, then 2d attack cells.
inline int sheet_width(const FighterSheet &s)
{
    return sheet_frame_cells(s) * s.frame_width + 2 * s.attack_frames * s.attack_frame_width;
}

#endif
