// The enemies' fixed places; see enemy_pool.h.
#include "stage/enemy_pool.h"

#include <new>

namespace {

// The places' memory, for the whole run; an enemy is built into its place.
alignas(Boneco) unsigned char rooms[ENEMY_PLACES][sizeof(Boneco)];
bool taken[ENEMY_PLACES];

Boneco *place(int i) { return reinterpret_cast<Boneco *>(rooms[i]); }

}   // namespace

Boneco *make_enemy(const FighterSheet &sheet, int gravity)
{
    for (int i = 0; i < ENEMY_PLACES; i++) {
        if (!taken[i]) {
            taken[i] = true;
            return new (rooms[i]) Boneco(sheet, KIND_ENEMY, 5, 600, gravity);
        }
    }
    return nullptr;   // never: the list holds at most MAX_OBJECTS, and every other is given back
}

void release_enemy(Boneco *enemy)
{
    enemy->stop_timers();
    for (int i = 0; i < ENEMY_PLACES; i++)
        if (place(i) == enemy)
            taken[i] = false;
}

void empty_enemy_pool(void)
{
    for (bool &t : taken)
        t = false;
}

void save_enemy_pool(EnemyPoolState *into)
{
    for (int i = 0; i < ENEMY_PLACES; i++) {
        into->taken[i] = taken[i];
        if (taken[i])
            into->enemies[i] = *place(i);
    }
}

void restore_enemy_pool(const EnemyPoolState &from)
{
    for (int i = 0; i < ENEMY_PLACES; i++) {
        taken[i] = from.taken[i];
        if (taken[i])
            static_cast<BonecoState &>(*place(i)) = from.enemies[i];
    }
}
