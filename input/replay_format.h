// The replay file: a game as text a person can read, diff and attach to a report.
//
//   quebrapau replay 1                 the format's version
//   game 1.0.0                         the version of the game that played it
//   players 2                          the menu's choice: 1 or 2
//   seed 3141592653                    the seed of the game's random numbers
//   1230 +p1.right +p1.run             at 1230 logical ms: pressed (+) and let go (-)
//   1580 -p1.run +pause
//   10000 check 1f2e3d4c               the trace's checksum after the step at 10 s
//   73450 end 5a6b7c8d victory         the game's end: its step, the checksum, how
//
// Times are logical milliseconds since the game began, one change line a step at
// most, never going back. Lines starting with '#', and empty lines, are comments.
// The end is "victory", "game-over" or "escape" (the game ended itself, with the
// callback that set its quit flag), or it came from outside the game and the game
// stops after the step named: "closed" (the close button), "signal", "peer-lost"
// (the other machine left or was lost) or "desync" (the two machines' games parted).
// An Escape pressed while a game of two machines waits for the other is "escape" too.
#ifndef INPUT_REPLAY_FORMAT_H
#define INPUT_REPLAY_FORMAT_H

#include <string>
#include <vector>

#include "input/input_frame.h"

const int REPLAY_FORMAT = 1;
// The largest replay file read: a day of play at a change a step is far less.
const long MAX_REPLAY_BYTES = 8L << 20;
// The latest time a replay may name: a day of play.
const long MAX_REPLAY_MS = 24L * 3600 * 1000;

// From this step on, the players hold `frame`.
struct ReplayChange {
    long t;
    InputFrame frame;
};

// A step's time and the trace's checksum after it.
struct ReplayMark {
    long t;
    unsigned checksum;
};

struct Replay {
    std::string game_version;
    int players = 0;
    unsigned seed = 0;
    std::vector<ReplayChange> changes;
    std::vector<ReplayMark> checks;
    ReplayMark end = {0, 0};
    std::string how;   // one of the end words above
};

// The text of a file's first lines.
std::string replay_header(const char *game_version, int players, unsigned seed);
// The line for a change at t from `before` to `after` ("" when they hold the same).
std::string change_line(long t, const InputFrame &before, const InputFrame &after);
std::string check_line(long t, unsigned checksum);
std::string end_line(long t, unsigned checksum, const char *how);

// Reads a whole replay from text, strictly: "" when sound, otherwise what is wrong
// ("line 7: times go back, 1200 after 1500"). game_version is this game's: a replay
// of another version is refused. The fuzz target calls it.
std::string parse_replay(const std::string &text, const char *game_version, Replay *replay);

// Reads the replay file at path (a regular file of at most MAX_REPLAY_BYTES; a FIFO
// or a device is refused unread): "" when sound, otherwise what is wrong.
std::string read_replay_file(const char *path, const char *game_version, Replay *replay);

#endif
