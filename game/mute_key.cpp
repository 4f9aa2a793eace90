// Reading the M key's presses; see mute_key.h.
#include "game/mute_key.h"

#include <allegro.h>

#include "platform/audio.h"

static int m_key_last = 0;

void poll_mute_key(void)
{
    int now = key[KEY_M] != 0;
    if (now && !m_key_last)
        toggle_mute();
    m_key_last = now;
}

void reset_mute_key(void)
{
    m_key_last = 0;
}
