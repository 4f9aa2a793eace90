// Fuzz target: any bytes as a sound file, through the sound check and, when the
// check accepts them, the decoder as the game drives it, both as WAV and as Ogg Vorbis.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sound_decode.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

// Checks and decodes the input as either kind of sound file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes((const char *)data, size);
    for (bool ogg : {false, true}) {
        std::string problem;
        SAMPLE *s = sound_from_bytes(bytes, ogg, &problem);
        if (s)
            destroy_sample(s);
        else if (problem.empty())
            abort();   // every refusal says why
    }
    return 0;
}
