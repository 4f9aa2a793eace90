// The one table of key names: the name the controls file writes (the library's key
// constant without its KEY_ prefix: "LEFT", "K", "RCONTROL", "0_PAD") and the word
// every screen shows for the same key ("SETA ESQ", "K", "CTRL DIR", "NUM 0").
#ifndef INPUT_KEY_NAMES_H
#define INPUT_KEY_NAMES_H

// The key code named in the file (upper or lower case), or -1 when no key has that name.
int key_by_name(const char *name);

// The file's name of key code k, or "?" for a code with no name.
const char *key_name(int k);

// The word the screens (the set-up, the controls picture) show for key code k, or "?".
const char *key_word(int k);

// Every named key code in turn: for (int i = 0; named_key(i) >= 0; i++). The set-up
// screen scans them for the keys held now.
int named_key(int i);

#endif
