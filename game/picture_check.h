// The check of every picture file before the menu, so that none fails in the middle of play.
#ifndef GAME_PICTURE_CHECK_H
#define GAME_PICTURE_CHECK_H

// Loads each of the fourteen pictures from the working directory. Returns true when
// all load and are large enough; otherwise writes one line on standard error naming
// the first bad file and what is wrong with it, and returns false.
bool check_pictures(void);

#endif
