// One step's record of the players' input; see input_frame.h.
#include "input/input_frame.h"

namespace {

const char *const FIELD_NAMES[FRAME_FIELDS] = {
    "p1.up",
    "p1.down",
    "p1.right",
    "p1.left",
    "p1.run",
    "p1.jump",
    "p1.attack",
    "p2.up",
    "p2.down",
    "p2.right",
    "p2.left",
    "p2.run",
    "p2.jump",
    "p2.attack",
    "pause",
    "caps",
    "escape",
    "start1",
    "start2",
};

// The seven actions of a player's record, in the order of FIELD_NAMES.
bool *action(HeldActions *held, int n)
{
    bool *actions[7] = {&held->up, &held->down, &held->right, &held->left,
                        &held->run, &held->jump, &held->attack};
    return actions[n];
}

}   // namespace

InputFrame empty_frame(void)
{
    InputFrame frame = {};
    return frame;
}

bool same_frame(const InputFrame &a, const InputFrame &b)
{
    InputFrame x = a, y = b;
    for (int f = 0; f < FRAME_FIELDS; f++)
        if (*frame_field(&x, f) != *frame_field(&y, f))
            return false;
    return true;
}

const char *frame_field_name(int field)
{
    return FIELD_NAMES[field];
}

bool *frame_field(InputFrame *frame, int field)
{
    const int per_player = 7;
    if (field < FRAME_PLAYERS * per_player)
        return action(&frame->players[field / per_player], field % per_player);
    switch (field - FRAME_PLAYERS * per_player) {
    case 0:
        return &frame->pause;
    case 1:
        return &frame->caps_lock;
    case 2:
        return &frame->escape;
    default:
        return &frame->pad_start[field - FRAME_PLAYERS * per_player - 3];
    }
}
