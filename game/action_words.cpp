// The actions' words on the screens; see action_words.h.
#include "game/action_words.h"

const ActionWords ACTION_WORDS[ACTIONS] = {
    {"CIMA", "CIMA"},       {"BAIXO", "BAIXO"}, {"DIREITA", "DIREITA"}, {"ESQUERDA", "ESQUERDA"},
    {"CORRE", "CORRIDA"},   {"PULA", "PULO"},   {"ATACA", "ATAQUE"},
};
