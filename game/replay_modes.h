// Playing a replay file back: reading it (one clear line when it is bad), and
// checking it in virtual time with no window and no sound (--verify).
#ifndef GAME_REPLAY_MODES_H
#define GAME_REPLAY_MODES_H

#include <string>

#include "input/replay_format.h"

// A replay's path as the player typed it, made absolute against the working
// directory, so that it still names the file once main enters the data directory.
std::string path_from_start(const std::string &path);

// Reads the replay file at path; false after one line on standard error naming
// the file and what is wrong with it. Called by main for --replay and --verify.
bool load_replay(const char *path, Replay *replay);

// The line load_replay said when it failed; main shows it in a window too (--replay).
std::string replay_load_fault(void);

// Plays the replay's game in virtual time, drawing nothing, until it reaches its
// recorded end or parts from its recording (session_over, session_parting), then
// frees its stage. It starts the scheduler afresh, so it may be called again. The
// library must be started; verify_replay and the benchmark call it.
void check_replay(const Replay &replay);

// --replay, after the game: one line on standard error when the replay was a
// recording cut short and was played to where it stops.
void say_where_replay_stops(const Replay &replay);

// --verify: plays the replay at path as fast as the machine allows and prints one
// line, the game's end and length or where it parts from its recording. Returns
// the exit status: 0 the same, 1 it differs, 2 a bad file or picture. A recording
// cut short is played to where it stops and said so, with status 2: a damaged file.
int verify_replay(const char *path);

#endif
