// Checking the picture files.
#include "game/picture_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/picture_files.h"

// Says what is wrong with one picture, or returns false when nothing is.
static bool complain_about(const PictureFile &need)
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
    for (const PictureFile &need : PICTURE_FILES)
        if (complain_about(need))
            return false;
    return true;
}
