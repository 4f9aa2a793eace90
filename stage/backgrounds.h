// The two stages' backgrounds: the picture file and the screen row where the walkable floor begins.
// The game reads the floor line from here, and tools/paint paints the floor there.
#ifndef STAGE_BACKGROUNDS_H
#define STAGE_BACKGROUNDS_H

struct Backdrop {
    const char *file;
    int floor_top;   // screen row of the top of the walkable floor band
};

const Backdrop STREET = {"cenario2.bmp", 530};   // the first stage, by day
const Backdrop HARBOUR = {"cenario.bmp", 491};   // the second stage, by night

#endif
