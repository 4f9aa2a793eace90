// Checking and decoding the picture files at start-up.
#include "game/picture_check.h"

#include <cstdio>
#include <string>

#include "game/picture_files.h"
#include "platform/pictures.h"

// The line the check said last.
static std::string fault;

// Says what is wrong with one picture's header, or returns false when nothing is.
static bool complain_about(const PictureFile &need)
{
    BmpInfo info;
    std::string problem = open_picture(need.file, &info);
    char size[128] = "";
    if (problem.empty() && (info.width < need.min_width || info.height < need.min_height)) {
        snprintf(size, sizeof size, "is %dx%d, smaller than the %dx%d the game needs", info.width, info.height,
                 need.min_width, need.min_height);
        problem = size;
    }
    // The fault is overwritten on every call, so a sound file clears it to "", and fputs of ""
    // prints nothing.
    fault = problem.empty() ? "" : std::string("quebrapau: picture ") + need.file + " " + problem + "\n";
    fputs(fault.c_str(), stderr);
    return !fault.empty();
}

std::string picture_check_fault(void)
{
    return fault;
}

bool check_pictures(void)
{
    // The check stops at the first bad file, so fault keeps that file's line for
    // picture_check_fault.
    for (const PictureFile &need : PICTURE_FILES)
        if (complain_about(need))
            return false;
    return true;
}

bool decode_next_picture(void)
{
    // Table order puts the six menu pictures first.
    for (const PictureFile &need : PICTURE_FILES) {
        BmpInfo info;
        // A picture already decoded, one whose header fails to open, or one wider than FRAME_W is
        // skipped here and left to decode_all_pictures.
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
    // &= does not short-circuit, so every picture is asked for even after one fails.
    for (const PictureFile &need : PICTURE_FILES)
        all &= kept_picture(need.file) != nullptr;
    return all;
}
