// The M key: mutes and unmutes all sound, in the menu and in play.
#ifndef GAME_MUTE_KEY_H
#define GAME_MUTE_KEY_H

// Toggles mute once for each press of M (seen on a change of key[KEY_M]);
// called where the game already polls its keys: each menu pass and, in play, the
// start of each logical step (the session's step hook).
void poll_mute_key(void);

// Tests: forget the key's last state.
void reset_mute_key(void);

#endif
