// The waiting screen and banner of a game of two machines; see net_screen.h.
#include "game/net_screen.h"

#include "platform/frame_size.h"
#include "platform/present.h"

const char *const WAITING_TEXT = "aguardando o outro jogador";

// The library's 8-pixel font drawn three times as large, centred on y.
static const int TEXT_SCALE = 3;

// Writes text centred at height y of picture, TEXT_SCALE times the font's size.
static void big_text(BITMAP *picture, const char *text, int y, int colour)
{
    int w = text_length(font, text), h = text_height(font);
    BITMAP *small = create_bitmap(w, h);
    if (!small)
        return;
    clear_to_color(small, bitmap_mask_color(small));
    textout_ex(small, font, text, 0, 0, colour, -1);
    masked_stretch_blit(small, picture, 0, 0, w, h, (FRAME_W - w * TEXT_SCALE) / 2, y - h * TEXT_SCALE / 2,
                        w * TEXT_SCALE, h * TEXT_SCALE);
    destroy_bitmap(small);
}

void show_waiting_screen(BITMAP *picture, const char *line)
{
    clear_to_color(picture, makecol(16, 16, 40));
    big_text(picture, WAITING_TEXT, FRAME_H / 2 - 40, makecol(255, 255, 255));
    big_text(picture, line, FRAME_H / 2 + 10, makecol(200, 200, 120));
    big_text(picture, "Esc: sair", FRAME_H - 60, makecol(150, 150, 150));
    present(picture);
}

void draw_waiting_banner(BITMAP *frame)
{
    rectfill(frame, 0, FRAME_H / 2 - 30, FRAME_W - 1, FRAME_H / 2 + 30, makecol(0, 0, 0));
    big_text(frame, WAITING_TEXT, FRAME_H / 2, makecol(255, 255, 255));
}
