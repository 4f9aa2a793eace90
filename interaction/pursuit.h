// The enemies' pursuit: choose the nearest player, line up, approach, wait, strike.
// Also where the game is lost: a pursuit tick that finds no player ends the game.
// The pursuit state every enemy shares lives in stage/callback_state.h.
#ifndef INTERACTION_PURSUIT_H
#define INTERACTION_PURSUIT_H

// Distance between the top-left corners of listed characters a and b, truncated.
int distance(int a, int b);

// Timer callback, every 100 ms per listed enemy: started by its constructor, stopped
// when it leaves play (remove_object). Ends the game when no player is left.
void chase_tick(void *enemy);

#endif
