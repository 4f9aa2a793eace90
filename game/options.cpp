// Reading the command line; see options.h.
#include "game/options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/version.h"
#include "net/link.h"

// Parses a scale such as 0.75 or 2; false when text is not a number in range.
static bool read_scale(const char *text, double *scale)
{
    // strtod leaves end past the last character it read: end == text means no number at all, *end
    // != '\0' means trailing text such as "1.5x", and isfinite turns away the "inf" and "nan" that
    // strtod accepts.
    char *end = nullptr;
    double value = strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        return false;
    // Both bounds are accepted: 0.25 and 4 pass, 4.01 fails, and *scale is left untouched on any
    // failure.
    if (value < MIN_SCALE || value > MAX_SCALE)
        return false;
    *scale = value;
    return true;
}

// A word from the command line as a message shows it: on one line (a control
// character shows as '?'), cut after 80 characters.
static std::string shown(const char *arg)
{
    const size_t MOST = 80;
    // A word longer than 80 characters keeps its first 80 and gains "...", so a 100-character word
    // shows as 83 characters.
    std::string word = strlen(arg) <= MOST ? std::string(arg) : std::string(arg, MOST) + "...";
    // The cast to unsigned char lets bytes above 127 (as in UTF-8 names) stay as they are, while
    // those below 32 and 127 become '?'.
    for (char &c : word)
        c = (unsigned char)c < 32 || c == 127 ? '?' : c;
    return word;
}

bool read_port(const char *text, uint16_t *port)
{
    // Only plain digits are read, so "+80", " 80" and "-1" fail; a sixth digit fails at once,
    // which keeps value below 100000.
    long value = 0;
    size_t digits = 0;
    for (; text[digits] != '\0'; digits++) {
        if (digits == 5 || text[digits] < '0' || text[digits] > '9')
            return false;
        value = value * 10 + (text[digits] - '0');
    }
    // Empty text, "0" and "65536" fail here; leading zeros pass, so "00080" reads as 80, and *port
    // is written only on success.
    if (digits == 0 || value < 1 || value > 65535)
        return false;
    *port = (uint16_t)value;
    return true;
}

bool read_typed_address(const std::string &typed, uint16_t default_port, std::string *host, uint16_t *port)
{
    // Splits at the first colon: "box:24642" gives host "box" and port 24642; "box" keeps
    // default_port; "box:" fails on the empty port. *host is written even when false is returned.
    size_t colon = typed.find(':');
    *host = typed.substr(0, colon);
    *port = default_port;
    bool port_ok = colon == std::string::npos || read_port(typed.c_str() + colon + 1, port);
    return !host->empty() && port_ok;
}

// Parses a seed from 0 to 4294967295; false when text is anything else.
static bool read_seed(const char *text, uint32_t *seed)
{
    char *end = nullptr;
    // strtoull takes leading blanks and a sign ("-1" wraps round), so the first character must be
    // a digit; a value that overflows comes back above 0xffffffff and fails too.
    unsigned long long value = strtoull(text, &end, 10);
    if (end == text || *end != '\0' || text[0] < '0' || text[0] > '9' || value > 0xffffffffull)
        return false;
    *seed = (uint32_t)value;
    return true;
}

// Reads --host [PORT] and --join HOST[:PORT] at argv[*i]; 0 when argv[*i] is
// neither, 1 when read, -1 (and *message) when wrong.
static int read_net_option(int argc, char **argv, int *i, Options *options, std::string *message)
{
    const char *arg = argv[*i];
    bool host = strcmp(arg, "--host") == 0 || strncmp(arg, "--host=", 7) == 0;
    bool watch = strcmp(arg, "--watch") == 0 || strncmp(arg, "--watch=", 8) == 0;
    // --watch is read as a join that is told apart by watch, so both share the host and port
    // checks below.
    bool join = watch || strcmp(arg, "--join") == 0 || strncmp(arg, "--join=", 7) == 0;
    if (!host && !join)
        return 0;
    // Any second network option fails, even the same one given twice.
    if (options->net != NetRole::NONE) {
        *message = "give one of --host, --join and --watch, once";
        return -1;
    }
    // The length of "--host" or "--join" (6) or "--watch" (7), so arg[name_length] is '=' only in
    // the NAME=VALUE form.
    size_t name_length = watch ? 7 : 6;
    const char *value = arg[name_length] == '=' ? arg + name_length + 1 : nullptr;
    // A join takes the next word whatever it is, which the '-' check below then turns away; a host
    // takes it only when it does not start with '-', since its port may be left out: "--host
    // --mute" leaves --mute to the loop.
    if (!value && *i + 1 < argc && (join || argv[*i + 1][0] != '-'))
        value = argv[++*i];
    // Set before any value is read, so a bare --host plays on DEFAULT_PORT.
    options->port = DEFAULT_PORT;
    if (host) {
        options->net = NetRole::HOST;
        if (value && !read_port(value, &options->port)) {
            *message = "bad port '" + shown(value) + "': give a number from 1 to 65535";
            return -1;
        }
        return 1;
    }
    options->net = watch ? NetRole::WATCH : NetRole::JOIN;
    // A '[' or more than one colon (the first and last colon differ) is taken for IPv6, as in
    // "::1" or "[::1]:5".
    if (value && (strchr(value, '[') || strchr(value, ':') != strrchr(value, ':'))) {
        *message = "IPv6 addresses are not supported: give an IPv4 address or a host name";
        return -1;
    }
    // No value, an empty one, ":5" with no host, or a following option all mean the host is
    // missing.
    if (!value || !*value || *value == ':' || *value == '-') {
        const std::string name = watch ? "--watch" : "--join";
        *message = "option " + name + " needs a host, for example " + name + " 192.168.0.10 or " + name + " box:24642";
        return -1;
    }
    if (!read_typed_address(value, DEFAULT_PORT, &options->join_host, &options->port)) {
        const char *colon = strchr(value, ':');   // the host is there: only the port can be bad
        *message = "bad port '" + shown(colon ? colon + 1 : value) + "': give a number from 1 to 65535";
        return -1;
    }
    return 1;
}

// Replays: --no-record, --replay FILE, --verify FILE. True when arg is one of them
// (read into options, or *message set when its file is missing).
static bool read_replay_option(int argc, char **argv, int *i, Options *options, std::string *message)
{
    const char *arg = argv[*i];
    if (strcmp(arg, "--no-record") == 0) {
        options->record = false;
        return true;
    }
    std::string *file = strcmp(arg, "--replay") == 0   ? &options->replay
                        : strcmp(arg, "--verify") == 0 ? &options->verify
                                                       : nullptr;
    if (!file)
        return false;
    // A missing or empty file name still returns true, with the message set, so the caller knows
    // the word was this option and reads the message.
    if (*i + 1 >= argc || argv[*i + 1][0] == '\0')
        *message = std::string("option ") + arg + " needs a replay file, for example " + arg +
                   " ~/.local/share/quebrapau/replays/2026-12-17_10-45-12.replay";
    else
        *file = argv[++*i];
    return true;
}

// The names --screen takes, by StartScreen.
static const char *const SCREEN_NAMES[] = {"", "options", "replays", "network"};

// --screen NAME (or --screen=NAME): the screen opened at start; false, with message,
// when the name is missing or none of SCREEN_NAMES.
static bool read_screen_option(int argc, char **argv, int *i, Options *options, std::string *message)
{
    const char *arg = argv[*i];
    // "--screen=NAME" has '=' at index 8; otherwise the next word is taken whatever it is, and
    // when there is none the name matches no entry.
    const char *name = arg[8] == '=' ? arg + 9 : (*i + 1 < argc ? argv[++*i] : "");
    // The search starts at index 1 because entry 0 stands for StartScreen::NONE; a match's index
    // becomes the enum value, so SCREEN_NAMES must keep the enum's order.
    for (int s = 1; s < (int)(sizeof SCREEN_NAMES / sizeof *SCREEN_NAMES); s++)
        if (strcmp(name, SCREEN_NAMES[s]) == 0) {
            options->screen = (StartScreen)s;
            return true;
        }
    *message = "bad screen '" + shown(name) + "': give options, replays or network";
    return false;
}

// Notes a word that is no option in message, which then names every such word
// on one line (a control character in a word shows as '?').
static void note_stray_word(const char *word, std::string *message)
{
    *message += message->empty() ? "ignoring what is not an option:" : "";
    *message += " '";
    *message += shown(word) + "'";
}

// Words are read left to right: --help or --version returns at once, but only if no bad option
// came before it. The checks after the loop reject combinations whatever their order on the line.
OptionsVerdict parse_options(int argc, char **argv, Options *options, std::string *message)
{
    std::string fault;   // what is wrong with an option's value
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)
            return OptionsVerdict::HELP;
        if (strcmp(arg, "--version") == 0)
            return OptionsVerdict::VERSION;
        // Every word passes here first; a word that is not a network option returns 0, and one
        // that is may move i past its value.
        int net = read_net_option(argc, argv, &i, options, &fault);
        if (net < 0) {
            *message = fault;
            return OptionsVerdict::BAD;
        }
        if (net > 0)
            continue;
        if (strcmp(arg, "--fullscreen") == 0) {
            options->fullscreen = true;
        } else if (strcmp(arg, "--mute") == 0) {
            options->mute = true;
        } else if (strcmp(arg, "--no-router") == 0) {
            options->router = false;
        } else if (strcmp(arg, "--assist") == 0) {
            options->assist = true;
        } else if (strcmp(arg, "--controls") == 0) {
            options->show_controls = true;
        } else if (strcmp(arg, "--setup-keys") == 0) {
            options->setup_keys = true;
        } else if (strcmp(arg, "--scale") == 0 || strncmp(arg, "--scale=", 8) == 0) {
            // "--scale=1.5" has '=' at index 7; otherwise the next word is the value even when it
            // is an option, so "--scale --mute" reports a bad scale '--mute'.
            const char *value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value) {
                *message = "option --scale needs a value, for example --scale 1.5";
                return OptionsVerdict::BAD;
            }
            if (!read_scale(value, &options->scale)) {
                *message = "bad scale '" + shown(value) + "': give a number from 0.25 to 4, for example 0.75 or 2";
                return OptionsVerdict::BAD;
            }
        } else if (strcmp(arg, "--seed") == 0) {
            // Only the separate form is read: "--seed=7" falls through to the unknown-option case.
            if (i + 1 >= argc || !read_seed(argv[i + 1], &options->seed)) {
                *message = "option --seed needs a number from 0 to 4294967295, for example --seed 7";
                return OptionsVerdict::BAD;
            }
            options->seed_given = true;
            i++;
        } else if (strcmp(arg, "--screen") == 0 || strncmp(arg, "--screen=", 9) == 0) {
            if (!read_screen_option(argc, argv, &i, options, message))
                return OptionsVerdict::BAD;
        } else if (read_replay_option(argc, argv, &i, options, &fault)) {
            if (!fault.empty()) {
                *message = fault;
                return OptionsVerdict::BAD;
            }
        } else if (arg[0] != '-' || arg[1] == '\0') {
            note_stray_word(arg, message);   // a file name a launcher passes, say
        } else {
            *message = "unknown option '" + shown(arg) + "' (try --help)";
            return OptionsVerdict::BAD;
        }
    }
    // fault is empty at this point: each helper that sets it makes the loop return BAD at once.
    if (!options->replay.empty() && !options->verify.empty()) {
        *message = "give --replay or --verify, not both";
        return OptionsVerdict::BAD;
    }
    if (options->net != NetRole::NONE && (!options->replay.empty() || !options->verify.empty())) {
        *message = "a game of two machines is played live: give --host or --join without --replay or --verify";
        return OptionsVerdict::BAD;
    }
    if (options->seed_given && (!options->replay.empty() || !options->verify.empty())) {
        *message = "--seed is for a live game: a replay plays on its own seed";
        return OptionsVerdict::BAD;
    }
    // --screen="" is never set: a bad name already returned BAD in the loop, so only a named
    // screen reaches this check.
    if (options->screen != StartScreen::NONE &&
        (options->net != NetRole::NONE || !options->replay.empty() || !options->verify.empty())) {
        *message = "--screen opens a screen over the menu: give it without --host, --join, --watch, --replay or --verify";
        return OptionsVerdict::BAD;
    }
    return OptionsVerdict::PLAY;
}

const char *usage_text(void)
{
    // A string literal, so the pointer stays valid for the whole run.
    return "Usage: quebrapau [OPTION]...\n"
           "A side-scrolling brawler for one or two players.\n"
           "\n"
           "  --fullscreen  play full screen at 1024x768 (falls back to a window)\n"
           "  --scale S     open a window S times 1024x768, S from 0.25 to 4 (e.g. 0.75, 2)\n"
           "  --mute        start with the sound off (M toggles it)\n"
           "  --assist      the assist for new players: a blow costs less, the enemies walk\n"
           "                slower (a host's choice holds for the joining game)\n"
           "  --no-record   do not record this game in the replay directory\n"
           "  --replay FILE watch a recorded game (Escape leaves, Pause pauses, Tab: 1x 2x 4x)\n"
           "  --verify FILE check a recorded game, with no window; status 0 same, 1 differs\n"
           "  --controls    show the players' keys in force and the file they come from, and exit\n"
           "  --setup-keys  open the set-up of the players' keys before the menu\n"
           "  --host [PORT] wait for a player on another machine (port 24642 by default)\n"
           "  --join HOST[:PORT]  play with the game hosted on HOST (an IPv4 address or a name)\n"
           "  --watch HOST[:PORT] watch the game hosted on HOST, live (Escape leaves)\n"
           "  --no-router   a host does not ask the home router to open its port\n"
           "  --seed N      play on seed N (0 to 4294967295) instead of a new one; a host sends it\n"
           "                to the joining game\n"
           "  --screen NAME open the menu on one of its screens: options, replays or network\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n";
}

const char *version_text(void)
{
    // Built once, on the first call; as a function-local static it outlives every caller, so the
    // returned pointer stays valid.
    static const std::string text = "quebrapau " + std::string(game_version()) + "\n";
    return text.c_str();
}
