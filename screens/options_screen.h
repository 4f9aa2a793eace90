// The options screen (O on any menu picture): the window's scale and full screen,
// the music's and the effects' levels (heard at once), recording, what follows a
// game, whether a host asks the router to open its port, and the assist for new
// players ("AJUDA"). Up/Down choose a line, Left/Right change it, Escape or Enter go
// back, keeping the choice in the options file (a save that fails is said in the
// window); a new scale or full screen takes effect then.
#ifndef SCREENS_OPTIONS_SCREEN_H
#define SCREENS_OPTIONS_SCREEN_H

#include <allegro.h>

#include <string>
#include <vector>

#include "game/options.h"
#include "screens/options_file.h"
#include "screens/screen_loop.h"

// The lines of the screen, top to bottom.
enum OptionsLine { LINE_SCALE,
                   LINE_FULLSCREEN,
                   LINE_MUSIC,
                   LINE_EFFECTS,
                   LINE_RECORD,
                   LINE_AFTER_GAME,
                   LINE_ROUTER,
                   LINE_ASSIST,
                   OPTIONS_LINES };

// Where the screen stands: the settings as changed so far, the line chosen, the
// scales offered, and a save that failed.
struct OptionsState {
    Settings settings;
    int line = LINE_SCALE;
    std::vector<double> scales;
    bool unsaved = false;   // the save failed and nothing changed since
    std::string fault;      // why, as standard error said it ("" none)
};

// The scales offered on a screen of screen_w x screen_h (0 x 0: unknown, all of
// them): those whose window fits, and always 1 and current.
std::vector<double> scales_that_fit(int screen_w, int screen_h, double current);

// The screen's start from the settings in force.
OptionsState options_start(const Settings &in_force, int screen_w, int screen_h);

// One key pressed on the screen.
ScreenVerdict options_press(OptionsState *state, int k);

// One key on the running screen: options_press, and on leaving, the settings saved.
// A save that fails keeps the screen up, saying "NAO FOI POSSIVEL SALVAR" and why
// (and one line on standard error); the next Escape or Enter leaves unsaved, a
// change tries again.
ScreenVerdict options_key(OptionsState *state, int k);

// Draws the whole screen for state.
void draw_options(BITMAP *buffer, const OptionsState &state);

// Runs the screen from the settings in force; on leaving keeps them in force and in the
// file, sets the levels and opens the screen again when its scale or full screen changed.
void run_options_screen(void);

// The options a player changed on the screen during this run, over the run's options
// (recording, the assist): the screen is the latest word. main calls it before a game.
void options_screen_into(Options *options);

#endif
