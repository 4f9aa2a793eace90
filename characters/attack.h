// The two halves of a blow: the striker's attack animation and the victim's knock-back.
// Their progress is shared by every character: attacks run on one timeline, knock-backs on another.
#ifndef CHARACTERS_ATTACK_H
#define CHARACTERS_ATTACK_H

extern int attack_ready;          // 1: the next attack tick starts a new timeline
extern float attack_start_time;   // stage clock when the running timeline started
extern int attack_step;           // step computed by the latest attack tick
extern int knockback_ready;       // 1: the next knock-back tick starts a new knock-back
extern int knockback_start_x;     // x of the knocked-back character at its start
extern bool knockback_busy;       // 1 while a knock-back runs; no frame is drawn then

// Timer callback, every 50 ms while the character attacks (started by boneco_update).
void attack_tick(void *character);
// Timer callback, every 50 ms while the character is knocked back (started by boneco_update).
void knockback_tick(void *character);

#endif
