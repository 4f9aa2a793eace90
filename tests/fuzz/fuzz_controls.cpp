// Fuzz target: any bytes as a controls file, through the game's reading of it;
// every key it gives must be a named key, free to bind and bound once, and every
// problem one line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/controls_file.h"
#include "input/key_names.h"

// Reads the input as a controls file and checks what it gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ControlsReading r = read_controls_text("fuzz.cfg", (const char *)data, size);
    for (int p = 0; p < PLAYERS; p++)
        for (int a = 0; a < ACTIONS; a++)
            for (int other = 0; other < PLAYERS * ACTIONS; other++)
                if (key_name(r.controls.keys[p][a])[0] == '?' || reserved_key(r.controls.keys[p][a]) ||
                    (other != p * ACTIONS + a && r.controls.keys[other / ACTIONS][other % ACTIONS] == r.controls.keys[p][a]))
                    abort();   // a key with no name, kept by the game, or bound twice
    for (int p = 0; p < PLAYERS; p++)
        for (int a = 0; a < PAD_ACTIONS; a++) {
            unsigned mask = r.controls.pad_buttons[p][a];
            if (!mask)
                abort();   // no button at all
            for (int b = 0; b < 32; b++)
                if (mask & 1u << b && !bindable_pad_button(b))
                    abort();   // a button the pad has not, or Start
            for (int other = 0; other < a; other++)
                if (mask & r.controls.pad_buttons[p][other])
                    abort();   // a button for two actions
        }
    for (const std::string &line : r.problems)
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            abort();   // a problem told on more than one line
    return 0;
}
