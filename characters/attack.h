// The two halves of a blow: the striker's attack animation and the victim's knock-back.
// Their progress is shared by every character (stage/callback_state.h): attacks run on
// one timeline, knock-backs on another.
#ifndef CHARACTERS_ATTACK_H
#define CHARACTERS_ATTACK_H

// Timer callback, every 50 ms while the character attacks: started by boneco_update,
// stops itself after the last frame.
void attack_tick(void *character);
// Timer callback, every 50 ms while the character is knocked back: started by
// boneco_update, stops itself when the push ends or the character is knocked out.
void knockback_tick(void *character);

#endif
