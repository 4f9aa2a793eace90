// The installed game's data directory: main changes into it at start-up, so that the
// pictures open by bare name whatever directory the game was started from.
#ifndef GAME_DATA_DIR_H
#define GAME_DATA_DIR_H

#include <string>

// The data directory of the program at `program` when its data lies at `relative`
// from the program's own directory: /usr/games/quebrapau and "../share/games/quebrapau"
// give /usr/share/games/quebrapau. Called by enter_data_dir.
std::string data_dir_of(const std::string &program, const std::string &relative);

// Changes into the data directory at `relative` from the running program's own
// directory. Returns true on success; otherwise writes one line on standard error
// naming the directory and what is wrong, and returns false. Called by main.
bool enter_data_dir(const char *relative);

// The line enter_data_dir said when it failed; main shows it in a window too.
std::string data_dir_fault(void);

#endif
