// The size of every picture the game composes: a frame, a menu picture, an end picture.
// The window may show it scaled; the game itself always draws at this size.
#ifndef PLATFORM_FRAME_SIZE_H
#define PLATFORM_FRAME_SIZE_H

const int FRAME_W = 1024;
const int FRAME_H = 768;

#endif
