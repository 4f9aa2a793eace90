// Reading the command line; see options.h.
#include "game/options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef QUEBRAPAU_VERSION
#define QUEBRAPAU_VERSION "unknown"
#endif

// Parses a scale such as 0.75 or 2; false when text is not a number in range.
static bool read_scale(const char *text, double *scale)
{
    char *end = nullptr;
    double value = strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        return false;
    if (value < MIN_SCALE || value > MAX_SCALE)
        return false;
    *scale = value;
    return true;
}

OptionsVerdict parse_options(int argc, char **argv, Options *options, std::string *message)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)
            return OptionsVerdict::HELP;
        if (strcmp(arg, "--version") == 0)
            return OptionsVerdict::VERSION;
        if (strcmp(arg, "--fullscreen") == 0) {
            options->fullscreen = true;
        } else if (strcmp(arg, "--mute") == 0) {
            options->mute = true;
        } else if (strcmp(arg, "--controls") == 0) {
            options->show_controls = true;
        } else if (strcmp(arg, "--setup-keys") == 0) {
            options->setup_keys = true;
        } else if (strcmp(arg, "--scale") == 0 || strncmp(arg, "--scale=", 8) == 0) {
            const char *value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value) {
                *message = "option --scale needs a value, for example --scale 1.5";
                return OptionsVerdict::BAD;
            }
            if (!read_scale(value, &options->scale)) {
                *message = std::string("bad scale '") + value + "': give a number from 0.25 to 4, for example 0.75 or 2";
                return OptionsVerdict::BAD;
            }
        } else {
            *message = std::string("unknown option '") + arg + "' (try --help)";
            return OptionsVerdict::BAD;
        }
    }
    return OptionsVerdict::PLAY;
}

const char *usage_text(void)
{
    return "Usage: quebrapau [OPTION]...\n"
           "A side-scrolling brawler for one or two players.\n"
           "\n"
           "  --fullscreen  play full screen at 1024x768 (falls back to a window)\n"
           "  --scale S     open a window S times 1024x768, S from 0.25 to 4 (e.g. 0.75, 2)\n"
           "  --mute        start with the sound off (M toggles it)\n"
           "  --controls    show the players' keys in force and the file they come from, and exit\n"
           "  --setup-keys  open the set-up of the players' keys before the menu\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n";
}

const char *version_text(void)
{
    return "quebrapau " QUEBRAPAU_VERSION "\n";
}
