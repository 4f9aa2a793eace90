// The frames cut from a sprite sheet, cut once and shared by every character built
// from that sheet: frames are never changed or released, so sharing cannot be seen.
#ifndef CHARACTERS_SHEET_FRAMES_H
#define CHARACTERS_SHEET_FRAMES_H

#include <allegro.h>

// How a sheet is cut: the numbers of Boneco's constructor that shape its frames.
struct SheetCut {
    const char *file;
    int walk_frames;
    int jump_frames;
    int attack_frames;
    int frame_width;
    int attack_frame_width;
    int frame_height;
};

struct SheetFrames {
    BITMAP **frames;          // entries 1 ... 2b + 2c + 2
    BITMAP **attack_images;   // entries 0 ... 2d - 1
    bool from_sheet;          // false: the sheet could not be had, every frame is empty
};

// The frames of a sheet cut that way, cut from the picture store's sheet on the
// first call and kept for the run. Called by Boneco's constructor.
const SheetFrames &sheet_frames(const SheetCut &cut);

#endif
