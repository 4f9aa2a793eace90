// The waiting screen and banner of a game of two machines; see net_screen.h.
#include "game/net_screen.h"

#include <algorithm>

#include "game/lettering.h"
#include "platform/frame_size.h"
#include "platform/present.h"

const char *const WAITING_TEXT = "aguardando o outro jogador";
const char *const PLAYERS_WAITED_TEXT = "aguardando os jogadores";

// The library's 8-pixel font drawn three times as large, centred on y.
static const int TEXT_SCALE = 3;

// Writes text centred at height y of picture, TEXT_SCALE times the font's size.
static void big_text(BITMAP *picture, const char *text, int y, int colour)
{
    draw_plain_big_text(picture, text, (FRAME_W - big_text_width(text, TEXT_SCALE)) / 2,
                        y - big_text_height(TEXT_SCALE) / 2, TEXT_SCALE, colour);
}

// Addresses shown at most: the rest would run off the picture; fewer above the router's lines.
static const size_t ADDRESSES_SHOWN = 5;
static const size_t ADDRESSES_OVER_ROUTER = 2;

void draw_router_lines(BITMAP *picture, const std::vector<std::string> &router, int y, bool centred)
{
    const int open = makecol(120, 230, 140), hint = makecol(240, 150, 60);
    for (const std::string &text : router) {
        int x = centred ? (FRAME_W - big_text_width(text, 2)) / 2 : 60;
        draw_big_text(picture, text, x, y, 2, text.rfind("NA INTERNET ", 0) == 0 ? open : hint);
        y += 30;
    }
}

void show_waiting_screen(BITMAP *picture, const char *line, const std::vector<std::string> &addresses,
                         const std::vector<std::string> &router)
{
    clear_to_color(picture, makecol(16, 16, 40));
    big_text(picture, WAITING_TEXT, FRAME_H / 2 - 40, makecol(255, 255, 255));
    big_text(picture, line, FRAME_H / 2 + 10, makecol(200, 200, 120));
    if (!addresses.empty())
        big_text(picture, "o outro jogador digita:", FRAME_H / 2 + 80, makecol(200, 200, 200));
    size_t shown = std::min(addresses.size(), router.empty() ? ADDRESSES_SHOWN : ADDRESSES_OVER_ROUTER);
    for (size_t i = 0; i < shown; i++)
        big_text(picture, addresses[i].c_str(), FRAME_H / 2 + 125 + (int)i * 36, makecol(200, 200, 120));
    draw_router_lines(picture, router, FRAME_H / 2 + 125 + (int)shown * 36, true);
    big_text(picture, "Esc: desiste e sai", FRAME_H - 60, makecol(255, 226, 110));
    present(picture);
}

void draw_waiting_banner(BITMAP *frame, const char *words)
{
    rectfill(frame, 0, FRAME_H / 2 - 30, FRAME_W - 1, FRAME_H / 2 + 30, makecol(0, 0, 0));
    big_text(frame, words, FRAME_H / 2, makecol(255, 255, 255));
}

std::string delay_note(int delay_ms)
{
    return "ATRASO DA REDE " + std::to_string(delay_ms) + " MS";
}

void draw_delay_note(BITMAP *frame, int delay_ms)
{
    const std::string note = delay_note(delay_ms);
    draw_big_text(frame, note, FRAME_W - 4 - big_text_width(note, 1), 2, 1, makecol(190, 190, 200));
}
