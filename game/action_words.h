// The actions as the screens write them, in the order of Action: the controls
// picture says what a key does ("CORRE"), the set-up of the keys asks for it ("CORRIDA").
#ifndef GAME_ACTION_WORDS_H
#define GAME_ACTION_WORDS_H

#include "characters/held_actions.h"

struct ActionWords {
    const char *does;    // on the controls picture, beside the key
    const char *asked;   // on the set-up screen, asked for and listed
};

extern const ActionWords ACTION_WORDS[ACTIONS];

#endif
