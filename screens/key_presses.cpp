// Keys read as presses; see key_presses.h.
#include "screens/key_presses.h"

// A key held from before the start: it repeats never, and is a press once released and down again.
static const long NEVER = -1;

void key_presses_start(KeyPresses *p, long)
{
    for (int k = 0; k < KEY_MAX; k++) {
        key_taps_start(&p->seen[k], k);
        p->next_repeat[k] = NEVER;
    }
}

std::vector<int> key_presses_read(KeyPresses *p, long now)
{
    std::vector<int> pressed;
    for (int k = 1; k < KEY_MAX; k++) {
        int taps = key_taps_since(&p->seen[k], k);
        bool down = key[k] != 0;
        if (taps > 0) {
            pressed.insert(pressed.end(), taps, k);
            p->next_repeat[k] = now + KEY_REPEAT_DELAY_MS;
        } else if (!down) {
            p->next_repeat[k] = NEVER;
        } else if (p->next_repeat[k] != NEVER && now >= p->next_repeat[k]) {
            pressed.push_back(k);
            p->next_repeat[k] += KEY_REPEAT_MS;
            if (p->next_repeat[k] <= now)
                p->next_repeat[k] = now + KEY_REPEAT_MS;   // a late look repeats once, not in a burst
        }
    }
    return pressed;
}

std::vector<int> typed_characters(void)
{
    std::vector<int> typed;
    while (keypressed()) {
        int c = ureadkey(nullptr);
        if (c >= 32 && c != 127)
            typed.push_back(c);
    }
    return typed;
}
