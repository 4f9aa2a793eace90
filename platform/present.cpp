// Presenting a composed picture; see present.h.
#include "platform/present.h"

#include "platform/frame_size.h"

void present(BITMAP *picture)
{
    // Only an exact size match copies plainly; any other screen gets the frame stretched to fill
    // it.
    if (screen->w == FRAME_W && screen->h == FRAME_H)
        blit(picture, screen, 0, 0, 0, 0, FRAME_W, FRAME_H);
    else
        stretch_blit(picture, screen, 0, 0, FRAME_W, FRAME_H, 0, 0, screen->w, screen->h);
}
