// One player's held actions at one step: what every source (keys, pads, a replay or
// the other machine) turns into, and all a character reads of its controls; an
// enemy's virtual keys are the same record.
#ifndef CHARACTERS_HELD_ACTIONS_H
#define CHARACTERS_HELD_ACTIONS_H

struct HeldActions {
    bool up, down, right, left, run, jump, attack;
};

#endif
