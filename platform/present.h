// Putting a finished picture on the screen, at whatever size the window is.
#ifndef PLATFORM_PRESENT_H
#define PLATFORM_PRESENT_H

#include <allegro.h>

// Shows the top-left FRAME_W x FRAME_H of picture on the whole screen: a plain
// copy when the screen is that size, the library's own scaling otherwise.
// Every picture the game shows goes through here: render_frame, the menu and
// the victory and game-over pictures.
void present(BITMAP *picture);

#endif
