// Opening the game's screen again at another scale or full screen, from the options
// screen, in place: the library keeps the same window.
#ifndef SCREENS_WINDOW_MODE_H
#define SCREENS_WINDOW_MODE_H

#include "screens/options_file.h"

// Opens the screen as wanted asks; when the library cannot, says so in one line
// (the change then takes effect at the next start) and opens it as before. Ends the
// program as a lost display when neither opens. True when wanted is in force.
bool change_window_mode(const Settings &wanted, const Settings &before);

#endif
