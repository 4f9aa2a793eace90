// Checking and decoding the picture files at start-up.
#include "game/picture_check.h"

#include <cstdio>

#include "game/picture_files.h"
#include "platform/pictures.h"

// Says what is wrong with one picture's header, or returns false when nothing is.
static bool complain_about(const PictureFile &need)
{
    BmpInfo info;
    std::string problem = open_picture(need.file, &info);
    if (!problem.empty()) {
        fprintf(stderr, "quebrapau: picture %s %s\n", need.file, problem.c_str());
        return true;
    }
    bool small = info.width < need.min_width || info.height < need.min_height;
    if (small)
        fprintf(stderr, "quebrapau: picture %s is %dx%d, smaller than the %dx%d the game needs\n",
                need.file, info.width, info.height, need.min_width, need.min_height);
    return small;
}

bool check_pictures(void)
{
    for (const PictureFile &need : PICTURE_FILES)
        if (complain_about(need))
            return false;
    return true;
}

bool decode_next_picture(void)
{
    for (const PictureFile &need : PICTURE_FILES) {
        BmpInfo info;
        if (picture_decoded(need.file) || !open_picture(need.file, &info).empty() ||
            info.width > FRAME_W)
            continue;
        decode_picture(need.file);
        return true;
    }
    return false;
}

bool decode_all_pictures(void)
{
    bool all = true;
    for (const PictureFile &need : PICTURE_FILES)
        all &= kept_picture(need.file) != nullptr;
    return all;
}
