// The enemies' pursuit: choose the nearest player, line up, approach, wait, strike.
// Also where the game is lost: a pursuit tick that finds no player ends the game.
#ifndef INTERACTION_PURSUIT_H
#define INTERACTION_PURSUIT_H

// Pursuit state shared by every enemy.
extern int chase_target;        // list index of the player pursued in the running tick
extern int dodge_direction;     // 0 none, 2 sidestep right, 3 sidestep left
extern int chase_waiting;       // 1 while the wait before a strike runs
extern float chase_wait_start;  // stage clock at the start of that wait

// Distance between the top-left corners of listed characters a and b, truncated.
int distance(int a, int b);

// Timer callback, every 100 ms per enemy (installed by the constructor).
void chase_tick(void *enemy);

#endif
