// One player's held actions at one step: what every source (keys, pads, and later
// a replay or the other machine) turns into, and all the game reads of a player.
#ifndef INPUT_HELD_ACTIONS_H
#define INPUT_HELD_ACTIONS_H

struct HeldActions {
    bool up, down, right, left, run, jump, attack;
};

// An action is held when either source holds it.
HeldActions either(const HeldActions &a, const HeldActions &b);

#endif
