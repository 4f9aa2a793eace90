// The command line: quebrapau [--fullscreen] [--scale S] [--mute] [--assist] [--no-record]
// [--replay FILE | --verify FILE] [--controls] [--setup-keys] [--host [PORT] | --join HOST[:PORT] | --watch HOST[:PORT]]
// [--no-router] [--seed N] [--screen NAME] [--help] [--version].
// With no option the game is exactly the 1024x768 window with sound on.
#ifndef GAME_OPTIONS_H
#define GAME_OPTIONS_H

#include <cstdint>
#include <string>

// Playing on one machine, hosting a game of two machines, or joining one.
enum class NetRole { NONE,
                     HOST,
                     JOIN,
                     WATCH };   // a spectator of the game hosted at join_host

// A screen of the menu's own opened at start (--screen NAME), as the desktop's actions ask.
enum class StartScreen { NONE,
                         OPTIONS,    // "options"
                         REPLAYS,    // "replays"
                         NETWORK };  // "network"

struct Options {
    bool fullscreen = false;   // ask for a full-screen mode, fall back to the window
    double scale = 1.0;        // the window is this many times 1024x768
    bool mute = false;         // start with every sound off (M toggles it in play)
    bool assist = false;       // the assist for new players (a host's holds for the joiner)

    // Replays.
    bool record = true;   // write every game to the replay directory
    std::string replay;   // watch this replay file in the window
    std::string verify;   // check this replay file, with no window and no sound

    // The players' keys: print those in force and leave, or open their set-up screen first.
    bool show_controls = false;
    bool setup_keys = false;

    NetRole net = NetRole::NONE;   // --host, --join or --watch
    std::string join_host;         // --join, --watch: the host's name or address
    uint16_t port = 0;             // --host, --join: the port (0 until read: the default)
    bool router = true;            // a host asks the home router to forward its port (--no-router: never)

    StartScreen screen = StartScreen::NONE;   // --screen: opened over the menu's first picture

    bool seed_given = false;   // --seed: a live game plays on seed (a host sends it to the joiner)
    uint32_t seed = 0;
};

// What main does after reading the command line.
enum class OptionsVerdict { PLAY,
                            HELP,
                            VERSION,
                            BAD };

// Smallest and largest window scale accepted by --scale.
const double MIN_SCALE = 0.25;
const double MAX_SCALE = 4.0;

// Reads argv into options. On BAD, message says what is wrong (one line, no newline).
// Words that are not options (no leading '-') are ignored: on PLAY, message names
// them (one line, no newline), or is left empty when there are none.
OptionsVerdict parse_options(int argc, char **argv, Options *options, std::string *message);

// Reads a port from 1 to 65535 (digits only); false when text is anything else.
bool read_port(const char *text, uint16_t *port);

// Reads an address a player typed, "HOST" or "HOST:PORT" (default_port when none is
// given); false when the host is empty or the port no port. The network screen's.
bool read_typed_address(const std::string &typed, uint16_t default_port, std::string *host, uint16_t *port);

// The text printed by --help.
const char *usage_text(void);

// The text printed by --version.
const char *version_text(void);

#endif
