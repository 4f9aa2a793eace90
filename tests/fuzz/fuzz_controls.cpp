// Fuzz target: any bytes as a controls file, through the game's reading of it with
// the library's configuration routines; every key it gives must be a named key.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "input/controls_file.h"
#include "input/key_names.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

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
    return 0;
}
