// The rows of the replay shelf: every recorded game of the replay directory and of
// its kept/ folder (never pruned), read through the replay reader, newest first.
#ifndef SCREENS_SHELF_ROWS_H
#define SCREENS_SHELF_ROWS_H

#include <string>
#include <vector>

#include "input/recorder.h"

// One recorded game as the shelf lists it.
struct ShelfRow {
    std::string path;         // the file
    RecordingName recorded;   // when, as its name tells
    bool kept;                // in kept/
    int players;              // 1 or 2 (0 when the file is damaged)
    long length_ms;           // the game's logical length, to its end line
    std::string how;          // the end line's word: victory, game-over, escape, closed...
    std::string fault;        // what is wrong with the file, "" when sound
};

// The row of the replay at path (its name already read into recorded).
ShelfRow read_shelf_row(const std::string &path, const RecordingName &recorded, bool kept);

// The rows of the replays in dir and dir/kept, newest first by their names' time.
std::vector<ShelfRow> read_shelf(const std::string &dir);

// How a game ended, as the shelf says it: VITORIA, FIM DE JOGO, SAIU.
std::string ending_words(const std::string &how);

// A row as one line: a mark when kept, the local date and time, the players, the
// length and how it ended; or its fault.
std::string row_text(const ShelfRow &row);

#endif
