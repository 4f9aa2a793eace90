// Picture loading with a fallback; see pictures.h.
#include "platform/pictures.h"

#include <cstdio>

BITMAP *load_picture(const char *file)
{
    BITMAP *picture = load_bitmap(file, NULL);
    return picture ? picture : blank_picture(file);
}

BITMAP *blank_picture(const char *file)
{
    fprintf(stderr, "quebrapau: %s: could not be loaded, shown empty\n", file);
    BITMAP *picture = create_bitmap(1024, 768);
    clear_to_color(picture, bitmap_mask_color(picture));
    return picture;
}
