// Every picture file the game opens, with the least size it is cut or shown by.
// The picture check, the picture tests and tools/paint all read this one table.
#ifndef GAME_PICTURE_FILES_H
#define GAME_PICTURE_FILES_H

#include "characters/sheets.h"
#include "platform/frame_size.h"
#include "stage/backgrounds.h"

struct PictureFile {
    const char *file;
    int min_width;
    int min_height;
};

const char *const VICTORY_PICTURE = "youwin.bmp";
const char *const GAME_OVER_PICTURE = "gameover.bmp";

// The menu pictures, menu1.bmp ... menu6.bmp, are entries 0 ... 5.
const int MENU_PICTURES = 6;

const PictureFile PICTURE_FILES[] = {
    {"menu1.bmp", FRAME_W, FRAME_H},
    {"menu2.bmp", FRAME_W, FRAME_H},
    {"menu3.bmp", FRAME_W, FRAME_H},
    {"menu4.bmp", FRAME_W, FRAME_H},
    {"menu5.bmp", FRAME_W, FRAME_H},
    {"menu6.bmp", FRAME_W, FRAME_H},
    {STREET.file, FRAME_W, FRAME_H},
    {HARBOUR.file, FRAME_W, FRAME_H},
    {VICTORY_PICTURE, FRAME_W, FRAME_H},
    {GAME_OVER_PICTURE, FRAME_W, FRAME_H},
    {PLAYER_ONE_SHEET.file, sheet_width(PLAYER_ONE_SHEET), PLAYER_ONE_SHEET.frame_height},
    {PLAYER_TWO_SHEET.file, sheet_width(PLAYER_TWO_SHEET), PLAYER_TWO_SHEET.frame_height},
    {QUICK_ENEMY_SHEET.file, sheet_width(QUICK_ENEMY_SHEET), QUICK_ENEMY_SHEET.frame_height},
    {HEAVY_ENEMY_SHEET.file, sheet_width(HEAVY_ENEMY_SHEET), HEAVY_ENEMY_SHEET.frame_height},
};

#endif
