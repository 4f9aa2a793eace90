// The actions' names and fields; see held_actions.h.
#include "characters/held_actions.h"

const char *const ACTION_NAMES[ACTIONS] = {"up", "down", "right", "left", "run", "jump", "attack"};

// Fields are listed in Action order; action must lie in 0 to ACTIONS - 1 for the lookup to hold.
bool *held_action(HeldActions *held, int action)
{
    bool *fields[ACTIONS] = {&held->up, &held->down, &held->right, &held->left,
                             &held->run, &held->jump, &held->attack};
    return fields[action];
}
