// Checking the picture files.
#include "game/picture_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "characters/sheets.h"

struct PictureNeed {
    const char *file;
    int min_width;
    int min_height;
};

// Every picture the game opens, with the least size it is cut or shown by.
static const PictureNeed NEEDS[] = {
    {"menu1.bmp", 1024, 768}, {"menu2.bmp", 1024, 768}, {"menu3.bmp", 1024, 768},
    {"menu4.bmp", 1024, 768}, {"menu5.bmp", 1024, 768}, {"menu6.bmp", 1024, 768},
    {"cenario2.bmp", 1024, 768}, {"cenario.bmp", 1024, 768},
    {"youwin.bmp", 1024, 768}, {"gameover.bmp", 1024, 768},
    {PLAYER_ONE_SHEET.file, sheet_width(PLAYER_ONE_SHEET), PLAYER_ONE_SHEET.frame_height},
    {PLAYER_TWO_SHEET.file, sheet_width(PLAYER_TWO_SHEET), PLAYER_TWO_SHEET.frame_height},
    {QUICK_ENEMY_SHEET.file, sheet_width(QUICK_ENEMY_SHEET), QUICK_ENEMY_SHEET.frame_height},
    {HEAVY_ENEMY_SHEET.file, sheet_width(HEAVY_ENEMY_SHEET), HEAVY_ENEMY_SHEET.frame_height},
};

// Says what is wrong with one picture, or returns false when nothing is.
static bool complain_about(const PictureNeed &need)
{
    FILE *f = fopen(need.file, "rb");
    if (!f) {
        fprintf(stderr, "quebrapau: picture %s cannot be opened: %s\n", need.file, strerror(errno));
        return true;
    }
    fclose(f);
    BITMAP *picture = load_bitmap(need.file, NULL);
    if (!picture) {
        fprintf(stderr, "quebrapau: picture %s is not a readable BMP file\n", need.file);
        return true;
    }
    bool small = picture->w < need.min_width || picture->h < need.min_height;
    if (small)
        fprintf(stderr, "quebrapau: picture %s is %dx%d, smaller than the %dx%d the game needs\n",
                need.file, picture->w, picture->h, need.min_width, need.min_height);
    destroy_bitmap(picture);
    return small;
}

bool check_pictures(void)
{
    for (const PictureNeed &need : NEEDS)
        if (complain_about(need))
            return false;
    return true;
}
