// The names of keys as the controls file and the screens write them: the library's
// key constant without its KEY_ prefix ("LEFT", "K", "RCONTROL", "0_PAD").
#ifndef INPUT_KEY_NAMES_H
#define INPUT_KEY_NAMES_H

// The key code named (upper or lower case), or -1 when no key has that name.
int key_by_name(const char *name);

// The name of key code k, or "?" for a code with no name.
const char *key_name(int k);

// Every named key code in turn: for (int i = 0; named_key(i) >= 0; i++). The set-up
// screen scans them for the keys held now.
int named_key(int i);

#endif
