// One player's held actions at one step: what every source (keys, pads, a replay or
// the other machine) turns into, and all a character reads of its controls; an
// enemy's virtual keys are the same record.
#ifndef CHARACTERS_HELD_ACTIONS_H
#define CHARACTERS_HELD_ACTIONS_H

struct HeldActions {
    bool up, down, right, left, run, jump, attack;
};

// A player's actions, in the order of HeldActions, the controls file, the replay
// files and the set-up screen.
enum Action { ACTION_UP,
              ACTION_DOWN,
              ACTION_RIGHT,
              ACTION_LEFT,
              ACTION_RUN,
              ACTION_JUMP,
              ACTION_ATTACK,
              ACTIONS };

// The actions' names in the files: "up" ... "attack" (the controls file's entries,
// and "p1.up" ... in a replay).
extern const char *const ACTION_NAMES[ACTIONS];

// The field of held that holds action.
bool *held_action(HeldActions *held, int action);

#endif
