// The fighting player of the end-to-end tests; see fight_bot.h.
#include "fight_bot.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

#include "characters/sheets.h"

namespace e2e {

namespace {

// The sheet a character of the trace is drawn from: its name is the sheet's file name.
const FighterSheet &sheet_of(const std::string &who)
{
    for (const FighterSheet *s : {&PLAYER_ONE_SHEET, &PLAYER_TWO_SHEET, &QUICK_ENEMY_SHEET})
        if (who.substr(1) + ".bmp" == s->file)
            return *s;
    return HEAVY_ENEMY_SHEET;
}

int middle_x(const Seen &s) { return s.p.x + sheet_of(s.who).frame_width / 2; }

int feet_y(const Seen &s) { return s.p.y + sheet_of(s.who).frame_height; }

// How far apart two characters stand: across, and between their feet counted double
// (a row away takes a while to line up).
int apart(const Seen &a, const Seen &b)
{
    return std::abs(middle_x(a) - middle_x(b)) + 2 * std::abs(feet_y(a) - feet_y(b));
}

// Every drawing in out from offset `from` on: who, where, and the slot drawn from.
struct Drawing {
    Seen seen;
    int slot;
};

std::vector<Drawing> drawings_from(const std::string &out, size_t from)
{
    std::vector<Drawing> all;
    for (size_t at = out.find("Vou jogar ", from); at != std::string::npos; at = out.find("Vou jogar ", at + 1)) {
        char who[64] = {};
        int slot = -1, x = 0, y = 0;
        if (std::sscanf(out.c_str() + at, "Vou jogar %63s no buffer  de posicao %d no array\nNa posicao ( %d,%d)", who, &slot,
                        &x, &y) == 4)
            all.push_back({{who, {x, y}}, slot});
    }
    return all;
}

// Keys: walk `way` for ms (running too when run), then the plan ends.
std::vector<KeyEvent> walk(unsigned long way, int ms, bool run)
{
    std::vector<KeyEvent> keys = {{0, way, true}, {ms, way, false}, {ms + 50, 0, false}};
    if (run)
        keys.insert(keys.begin() + 1, {{0, XK_KP_End, true}, {ms, XK_KP_End, false}});
    return keys;
}

// Keys: a jump `way` (keypad 2), which no one standing beside the player can block.
std::vector<KeyEvent> jump(unsigned long way)
{
    return {{0, way, true}, {50, XK_KP_Down, true}, {200, XK_KP_Down, false}, {700, way, false}, {800, 0, false}};
}

// Keys: none for ms.
std::vector<KeyEvent> wait(int ms) { return {{ms, 0, false}}; }

// Keys: one strike (keypad 0).
std::vector<KeyEvent> strike(void) { return {{0, XK_KP_Insert, true}, {150, XK_KP_Insert, false}, {300, 0, false}}; }

}   // namespace

std::vector<Seen> last_frame(const std::string &out)
{
    // A frame draws the slots in rising order; the last frame may still be drawing.
    const size_t window = 16000;
    std::vector<Drawing> all = drawings_from(out, out.size() > window ? out.size() - window : 0);
    std::vector<std::vector<Seen>> frames;
    for (size_t k = 0; k < all.size(); k++) {
        if (k == 0 || all[k].slot <= all[k - 1].slot)
            frames.emplace_back();
        frames.back().push_back(all[k].seen);
    }
    if (frames.size() < 2)
        return frames.empty() ? std::vector<Seen>{} : frames.back();
    return frames[frames.size() - 2];
}

std::vector<KeyEvent> FightBot::next(const std::vector<Seen> &frame, bool stalled) const
{
    const Seen *me = nullptr, *enemy = nullptr;
    for (const Seen &s : frame)
        if (s.who == me_)
            me = &s;
    for (const Seen &s : frame)
        if (me && s.who[0] == '0' && (!enemy || apart(*me, s) < apart(*me, *enemy)))
            enemy = &s;
    if (!me)
        return wait(300);
    if (stalled)
        return jump(XK_Left);
    if (!enemy)   // the enemies wait beyond the right edge until a player comes into their sight
        return me->p.x < 850 ? walk(XK_Right, 300, true) : wait(300);
    const int dx = middle_x(*enemy) - middle_x(*me), dy = feet_y(*enemy) - feet_y(*me);
    const int touch = (sheet_of(me->who).frame_width + sheet_of(enemy->who).frame_width) / 2 - 20;
    const unsigned long toward = dx > 0 ? XK_Right : XK_Left, away = dx > 0 ? XK_Left : XK_Right;
    if (std::abs(dy) < 25) {   // on one row: walk up to it and strike
        if (std::abs(dx) > touch)
            return walk(toward, std::abs(dx) > 300 ? 300 : 150, std::abs(dx) > 300);
        // Two at the right edge end where the screen does: each blocks the other both
        // ways, and a blow needs the striker's end short of the other's. A jump away
        // frees them; the enemy follows.
        auto at_right_edge = [](const Seen &s) { return s.p.x + sheet_of(s.who).frame_width >= 1022; };
        return at_right_edge(*me) && at_right_edge(*enemy) ? jump(XK_Left) : strike();
    }
    // On another row the enemy comes to the player's row itself, unless the player
    // stands over or under it, blocking its way: then the player steps aside. Within
    // 220 across, the player is within any enemy's sight (at least 400) from any row.
    if (std::abs(dx) < touch + 40)
        return walk(away, 150, false);
    return std::abs(dx) > 220 ? walk(toward, 150, false) : wait(300);
}

}   // namespace e2e
