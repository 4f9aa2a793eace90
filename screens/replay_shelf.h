// The replay shelf (R on any menu picture): the recorded games, newest first. Up and
// Down choose; Enter watches the game in the window and comes back to the shelf; K
// keeps it in kept/ (never pruned) or puts it back; Delete removes it after a second
// press; Escape goes back to the menu.
#ifndef SCREENS_REPLAY_SHELF_H
#define SCREENS_REPLAY_SHELF_H

#include <allegro.h>

#include <string>
#include <vector>

#include "screens/shelf_rows.h"

// What a key on the shelf asks for.
enum class ShelfAction { NONE,
                         LEAVE,
                         WATCH,
                         KEEP,
                         REMOVE };

// Where the shelf stands: its folder, its rows, the one chosen, and whether Delete
// was pressed once on it.
struct ShelfState {
    ShelfFolder folder;
    std::vector<ShelfRow> rows;
    int chosen = 0;
    bool confirming = false;
    std::string note;   // the word at the foot ("" none)
};

// Opens the shelf on the replay folder dir: its rows listed, none read yet; a folder
// that cannot be listed is said on standard error and at the foot.
void open_shelf(ShelfState *state, const std::string &dir);

// Reads the files of the rows shown (only those: a folder of thousands opens at once).
void read_rows_shown(ShelfState *state);

// Carries out what a key asked for on the row chosen: K and Delete change that row
// alone, the folder is not read again. Watching is left to the runner.
void carry_out_on_row(ShelfState *state, ShelfAction action);

// One key pressed on the shelf: moves the choice, or says what to do with the row chosen.
ShelfAction shelf_press(ShelfState *state, int k);

// Draws the whole shelf for state.
void draw_shelf(BITMAP *buffer, const ShelfState &state);

// Runs the shelf, the row of the replay at chosen chosen ("" the newest). Called by the
// menu (R) and by main coming back from a replay watched from it.
void run_replay_shelf_at(const std::string &chosen);
void run_replay_shelf(void);

// Main, once the menu's window is open: opens the shelf when this process came back
// from a replay watched from it (the environment says which), and forgets it.
void come_back_to_shelf(void);

// Main, after a replay watched: when it was started from the shelf, starts the game
// again at the shelf (a fresh process); returns only when it was not, or that failed.
void back_to_shelf_after_replay(void);

// True when this process was started to watch a replay chosen on the shelf.
bool watching_from_shelf(void);

#endif
