// Fuzz target: any bytes as an options file, through the game's reading of it, line
// by line; what it gives must be within range.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "screens/options_file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

// Reads the input as an options file and checks what it gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> faults;
    Settings s = read_options_text((const char *)data, size, &faults);
    if (s.scale < MIN_SCALE || s.scale > MAX_SCALE || s.music < 0 || s.music > 10 || s.effects < 0 ||
        s.effects > 10)
        abort();   // a value out of range taken
    if (faults.size() > OPTIONS_PROBLEMS_TOLD + 1)
        abort();   // a damaged file flooding the terminal
    for (const std::string &fault : faults)
        if (fault.find('\n') != std::string::npos)
            abort();   // a fault told in more than one line
    return 0;
}
