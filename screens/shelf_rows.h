// The rows of the replay shelf: every recorded game of the replay directory and of
// its kept/ folder (never pruned), read through the replay reader, newest first.
#ifndef SCREENS_SHELF_ROWS_H
#define SCREENS_SHELF_ROWS_H

#include <string>
#include <vector>

// When a replay was recorded, from its file name: the UTC date and time, and the
// number of a second game that second (1 when the name has none).
struct ReplayStamp {
    int year, month, day, hour, minute, second;
    int number;
};

// Reads a replay's file name, "YYYYMMDD-HHMMSS.replay" or "YYYYMMDD-HHMMSS-N.replay"
// (N from 2 to 99), exactly as the recorder gives it; false for any other name.
bool replay_name_stamp(const std::string &name, ReplayStamp *stamp);

// One recorded game as the shelf lists it.
struct ShelfRow {
    std::string path;   // the file
    ReplayStamp stamp;
    bool kept;          // in kept/
    int players;        // 1 or 2 (0 when the file is damaged)
    long length_ms;     // the game's logical length, to its end line
    std::string how;    // the end line's word: victory, game-over, escape, closed
    std::string fault;  // what is wrong with the file, "" when sound
};

// The row of the replay at path (its name already read into stamp).
ShelfRow read_shelf_row(const std::string &path, const ReplayStamp &stamp, bool kept);

// The rows of the replays in dir and dir/kept, newest first by their names' time.
std::vector<ShelfRow> read_shelf(const std::string &dir);

// How a game ended, as the shelf says it: VITORIA, FIM DE JOGO, SAIU.
std::string ending_words(const std::string &how);

// A row as one line: a mark when kept, the local date and time, the players, the
// length and how it ended; or its fault.
std::string row_text(const ShelfRow &row);

#endif
