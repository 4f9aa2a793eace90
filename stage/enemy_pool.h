// Where the enemies live: a fixed pool of places, one per enemy the list can hold
// and one more for an enemy the full list refuses. An enemy takes the first free
// place when a wave brings it and gives it back when it leaves play; a place's memory
// is never freed, so a timer or a copy of the game that names an enemy always
// names memory of the pool, and a copy put back finds every enemy where it was.
#ifndef STAGE_ENEMY_POOL_H
#define STAGE_ENEMY_POOL_H

#include "characters/boneco.h"
#include "characters/sheets.h"
#include "stage/estagio.h"

const int ENEMY_PLACES = MAX_OBJECTS + 1;

// Makes an enemy of sheet in the first free place, as the character constructor
// makes any character (its banner, its random draws, its place in the list, its
// timers). Called by a wave, the tests and the benchmarks.
Boneco *make_enemy(const FighterSheet &sheet, int gravity);
// Gives the place of an enemy back: its timers stop and the place is free again.
void release_enemy(Boneco *enemy);
// Frees every place (a new stage begins with none taken).
void empty_enemy_pool(void);

// The pool as a copy of the game holds it: which places are taken, and the state of
// the enemy in each one taken.
struct EnemyPoolState {
    bool taken[ENEMY_PLACES];
    BonecoState enemies[ENEMY_PLACES];
};
void save_enemy_pool(EnemyPoolState *into);
void restore_enemy_pool(const EnemyPoolState &from);

#endif
