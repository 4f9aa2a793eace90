// Recording the game being played into a new file of the replay directory: its
// header, every change of the players' frames, a check of the trace every 10
// logical seconds, and its end (see replay_format.h). The timer thread only adds
// lines to a buffer; main writes them out while it waits and at the end, so a
// slow or full disk never holds a callback up. A directory that cannot be made or
// written, or a disk that fills, is said in one line and the game plays on unrecorded.
// A recording never outgrows its reader: at MAX_REPLAY_BYTES it stops, said in one
// line, and the file ends as a cut one does, playing to its last line (a game of
// at least eight minutes, with every key changing at every step).
#ifndef INPUT_RECORDER_H
#define INPUT_RECORDER_H

#include <ctime>
#include <string>

#include "input/input_frame.h"

// How many of the game's recordings the directory keeps: starting a recording removes
// the oldest beyond it (by the time and sequence their names tell), never the one it
// writes nor one another running game writes (each game locks its file with flock),
// and never a file whose name is not exactly of the game's pattern.
const int KEPT_REPLAYS = 50;

// $XDG_DATA_HOME/quebrapau/replays, or ~/.local/share/quebrapau/replays; "" when
// neither variable is set.
std::string replay_directory(void);

// A recording of the game's own, as its file name tells: when it began and its
// sequence in that second (1 for the first game of the second, then 2, 3...).
struct RecordingName {
    time_t when;
    int sequence;
};

// Reads a name of exactly the game's pattern, "2026-12-17_10-45-12Z.replay" (UTC) or,
// as earlier versions named them, "2026-12-17_10-45-12.replay" (local time), each
// with "-2" to "-99" before ".replay" for the later games of a second. False for
// any other name: the player's own files are never taken for recordings. The
// pruning and the replay shelf read names here.
bool read_recording_name(const std::string &name, RecordingName *recording);

// Main, once the game's seed is drawn: makes the directory, opens a file named by
// the date and time in UTC ("2026-12-17_10-45-12Z.replay", "…Z-2.replay" for the
// second game of that second), prunes the directory and writes the header (the
// assist's line when it is on). False (and one line on standard error) when it cannot.
bool start_recording(const char *game_version, int players, unsigned seed, bool assist = false);

// Timer thread, at each step: adds a change line when the frame differs from the last one.
void record_frame(long t, const InputFrame &frame);
// Timer thread: the trace's checksum after step t, and the game's end.
void record_check(long t, unsigned checksum);
void record_end(long t, unsigned checksum, const char *how);

// Main: writes out what the timer thread has added (every half second while it waits).
void flush_recording(void);
// Main, at the end of the game: writes out the rest and closes the file.
void finish_recording(void);

// The file being written, "" when nothing is recorded.
std::string recording_path(void);

// The most bytes a recording holds: MAX_REPLAY_BYTES, the reader's limit, unless a
// test lowers it (0 puts it back) to reach it in a short game.
long recording_limit(void);
void set_recording_limit(long bytes);

#endif
