// Large lettering from the library's font; see lettering.h.
#include "game/lettering.h"

void draw_plain_big_text(BITMAP *dst, const std::string &text, int x, int y, int scale, int colour)
{
    int w = text_length(font, text.c_str()), h = text_height(font);
    // Empty text has width 0 and draws nothing.
    if (w <= 0 || h <= 0)
        return;
    BITMAP *small = create_bitmap(w, h);
    if (!small)
        return;
    // The mask colour and the -1 background of textout_ex leave everything but the glyphs
    // transparent when stretch_sprite draws them.
    clear_to_color(small, bitmap_mask_color(small));
    textout_ex(small, font, text.c_str(), 0, 0, colour, -1);
    stretch_sprite(dst, small, x, y, w * scale, h * scale);
    destroy_bitmap(small);
}

void draw_big_text(BITMAP *dst, const std::string &text, int x, int y, int scale, int colour)
{
    // The shadow is offset by half the scale, and at least 1 pixel: scale 3 gives 1, scale 4 gives
    // 2. It is drawn first, so the coloured text covers it.
    int shadow = scale / 2 > 0 ? scale / 2 : 1;
    draw_plain_big_text(dst, text, x + shadow, y + shadow, scale, makecol(0, 0, 0));
    draw_plain_big_text(dst, text, x, y, scale, colour);
}

int big_text_width(const std::string &text, int scale)
{
    return text_length(font, text.c_str()) * scale;
}

int big_text_height(int scale)
{
    return text_height(font) * scale;
}
