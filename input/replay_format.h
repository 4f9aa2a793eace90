// The replay file: a game as text a person can read, diff and attach to a report.
//
//   quebrapau replay 1                 the format's version
//   game 1.0.0                         the version of the game that played it
//   players 2                          the menu's choice: 1 or 2
//   seed 3141592653                    the seed of the game's random numbers
//   assist on                          only when the game had the assist for new players
//   1230 +p1.right +p1.run             at 1230 logical ms: pressed (+) and let go (-)
//   1580 -p1.run +pause
//   10000 check 1f2e3d4c               the trace's checksum after the step at 10 s
//   73450 end 5a6b7c8d victory         the game's end: its step, the checksum, how
//
// A recording without the assist line is of the written game, as every recording
// made before the assist was.
//
// Times are logical milliseconds since the game began, on the steps' 10 ms grid,
// one change line a step at most, never going back; a check at every tenth second
// the game went through, none missing. Lines starting with '#', and empty lines,
// are comments. The end is "victory", "game-over" or "escape" (the game ended
// itself, with the callback that set its quit flag), or it came from outside the
// game and the game stops after the step named: "closed" (the close button),
// "signal", "peer-lost" (the other machine left or was lost) or "desync" (the two
// machines' games parted). An Escape pressed while a game of two machines waits
// for the other is "escape" too.
//
// A recording with no end line (the game was killed, crashed or lost its power) is
// read to its last whole line, and marked cut short there. A line of at most
// MAX_REPLAY_LINE bytes ends in a newline, or in CR and a newline.
#ifndef INPUT_REPLAY_FORMAT_H
#define INPUT_REPLAY_FORMAT_H

#include <string>
#include <vector>

#include "input/input_frame.h"

const int REPLAY_FORMAT = 1;
// The largest replay file read: some fifteen hours of two players fighting all the time.
const long MAX_REPLAY_BYTES = 8L << 20;
// The longest line read: a change of everything at the latest time is 171 bytes.
const size_t MAX_REPLAY_LINE = 512;
// The latest time a replay may name: a day of play.
const long MAX_REPLAY_MS = 24L * 3600 * 1000;
// Every time is a step's: a multiple of this.
const long REPLAY_STEP_MS = 10;
// A check of the trace every this many logical milliseconds.
const long REPLAY_CHECK_MS = 10000;

// From this step on, the players hold what `held` says: bit f is frame_field f.
// Eight bytes a change, so that the largest file read stays small in memory.
struct ReplayChange {
    int t;
    unsigned held;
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
    bool assist = false;   // the game had the assist for new players
    std::vector<ReplayChange> changes;
    std::vector<ReplayMark> checks;
    ReplayMark end = {0, 0};
    std::string how;          // one of the end words above; "" when cut short
    bool cut_short = false;   // no end line: end.t is the last step the file vouches for
};

// The frame a change holds, and a frame's bits.
InputFrame frame_of_change(const ReplayChange &change);
unsigned bits_of_frame(const InputFrame &frame);

// The text of a file's first lines (the assist's line only when it is on).
std::string replay_header(const char *game_version, int players, unsigned seed, bool assist = false);
// The line for a change at t from `before` to `after` ("" when they hold the same).
std::string change_line(long t, const InputFrame &before, const InputFrame &after);
std::string check_line(long t, unsigned checksum);
std::string end_line(long t, unsigned checksum, const char *how);

// The earlier versions whose recordings this game plays step for step: 1.0.0 had no
// assist, and this game with the assist off is that game to its last trace line.
const char *const SAME_GAME_VERSIONS[] = {"1.0.0"};

// True when this game (of game_version) reads a recording of version: its own, or one above.
bool reads_version(const std::string &version, const char *game_version);

// Reads a whole replay from text, strictly, line by line as read_replay_file does:
// "" when sound, otherwise what is wrong ("line 7: times go back, 1200 after 1500").
// game_version is this game's: a replay of another version (but those above) is
// refused, its version left in replay->game_version. The fuzz target calls it.
std::string parse_replay(const std::string &text, const char *game_version, Replay *replay);

// Reads the replay file at path (a regular file of at most MAX_REPLAY_BYTES, opened
// by open_regular: a FIFO or a device is refused unread) a piece at a time, never holding more than a line
// of its text: "" when sound, otherwise what is wrong.
std::string read_replay_file(const char *path, const char *game_version, Replay *replay);

#endif
