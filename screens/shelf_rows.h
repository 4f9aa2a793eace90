// The rows of the replay shelf: every recorded game of the replay directory and of
// its kept/ folder (never pruned), newest first. The folder is listed by the files'
// names alone and opened once; a row's file is read through the replay reader only
// when the row is shown. Delete and K act through the folders opened, never through
// a symbolic link: a folder or a kept/ that is a link is not opened, an entry that is
// a link is not listed, and what Delete removes or K moves is the entry itself.
#ifndef SCREENS_SHELF_ROWS_H
#define SCREENS_SHELF_ROWS_H

#include <string>
#include <vector>

#include "input/recorder.h"

// One recorded game as the shelf lists it.
struct ShelfRow {
    std::string path;          // the file
    RecordingName recorded;    // when, as its name tells
    bool kept = false;         // in kept/
    bool read = false;         // its file was read: the fields below hold
    int players = 0;           // 1 or 2 (0 when the file cannot be played)
    long length_ms = 0;        // the game's logical length, to its end line
    std::string how;           // the end line's word: victory, game-over, escape, closed...
    std::string version;       // the game's version that recorded it, when another than this one
    std::string fault;         // what is wrong with the file, "" when sound
};

// The replay folder and its kept/ as the shelf holds them: each opened once, without
// following a symbolic link. Neither copied nor moved.
class ShelfFolder {
public:
    ShelfFolder() = default;
    ShelfFolder(const ShelfFolder &) = delete;
    ShelfFolder &operator=(const ShelfFolder &) = delete;
    ~ShelfFolder() { close_all(); }

    // Opens dir and dir/kept (when there); "" or why dir cannot be listed.
    std::string open(const std::string &dir);
    // The rows of the recordings (regular files of the game's names), newest first, unread.
    std::vector<ShelfRow> list(void) const;
    // Removes the row's file; "" or what went wrong.
    std::string remove(const ShelfRow &row) const;
    // Moves the row's file into kept/ (made when missing) or back out of it, and the
    // row with it; never over a file of the same name. "" or what went wrong.
    std::string keep_or_put_back(ShelfRow *row);

private:
    void close_all(void);
    void list_folder(int fd, const std::string &at, bool kept, std::vector<ShelfRow> *rows) const;
    std::string dir_;
    int fd_ = -1;     // dir
    int kept_ = -1;   // dir/kept; -1 until it exists
};

// Reads the row's file when it was not read yet.
void read_shelf_row(ShelfRow *row);

// How a game ended, as the shelf says it: VITORIA, FIM DE JOGO, SAIU.
std::string ending_words(const std::string &how);

// A row as one line: a mark when kept, the local date and time, the players, the
// length and how it ended; or the other version that recorded it, whole; or its fault.
std::string row_text(const ShelfRow &row);

#endif
