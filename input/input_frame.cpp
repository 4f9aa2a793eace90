// One step's record of the players' input; see input_frame.h.
#include "input/input_frame.h"

#include <string>
#include <vector>

namespace {

// "p1.up" ... "p2.attack", then the game's own keys and the pads' Start.
std::vector<std::string> field_names(void)
{
    // The order here must match frame_field: each player's actions, then pause, caps and escape,
    // then each pad's Start.
    std::vector<std::string> names;
    for (int p = 0; p < FRAME_PLAYERS; p++)
        for (int a = 0; a < ACTIONS; a++)
            names.push_back("p" + std::to_string(p + 1) + "." + ACTION_NAMES[a]);
    for (const char *name : {"pause", "caps", "escape"})
        names.push_back(name);
    for (int n = 0; n < FRAME_PADS; n++)
        names.push_back("start" + std::to_string(n + 1));
    return names;
}

}   // namespace

InputFrame empty_frame(void)
{
    // Value-initialising with {} leaves every held action, key and Start false.
    InputFrame frame = {};
    return frame;
}

bool same_frame(const InputFrame &a, const InputFrame &b)
{
    // Copies, because frame_field hands out non-const pointers into the frame.
    InputFrame x = a, y = b;
    for (int f = 0; f < FRAME_FIELDS; f++)
        if (*frame_field(&x, f) != *frame_field(&y, f))
            return false;
    return true;
}

const char *frame_field_name(int field)
{
    // Built once, on the first call; field must lie in 0..FRAME_FIELDS-1, as nothing checks it.
    static const std::vector<std::string> names = field_names();
    return names[field].c_str();
}

bool *frame_field(InputFrame *frame, int field)
{
    // Player fields run player by player: field ACTIONS + 2 is player two's third action.
    if (field < FRAME_PLAYERS * ACTIONS)
        return held_action(&frame->players[field / ACTIONS], field % ACTIONS);
    switch (field - FRAME_PLAYERS * ACTIONS) {
    case 0:
        return &frame->pause;
    case 1:
        return &frame->caps_lock;
    case 2:
        return &frame->escape;
    default:
        // Pad n's Start is field FRAME_PLAYERS * ACTIONS + 3 + n.
        return &frame->pad_start[field - FRAME_PLAYERS * ACTIONS - 3];
    }
}
