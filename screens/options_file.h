// The player's options file, $XDG_CONFIG_HOME/quebrapau/options.cfg (else
// ~/.config/quebrapau/options.cfg), section [options]: the window's scale, full
// screen, the music's and the effects' levels, recording, what follows a game, and
// whether a host asks the home router to open its port, and the assist for new players.
// Written by the options screen, or by hand; the command line wins for a run.
#ifndef SCREENS_OPTIONS_FILE_H
#define SCREENS_OPTIONS_FILE_H

#include <string>
#include <vector>

#include "game/options.h"

// What follows a game's end: the program ends (as always), or starts again at the menu.
enum class AfterGame { QUIT,
                       MENU };

// The options a player keeps; the defaults are the game with no file.
struct Settings {
    double scale = 1.0;
    bool fullscreen = false;
    int music = 10;     // 0 to 10
    int effects = 10;   // 0 to 10
    bool record = true;
    bool router = true;   // a host asks the home router to open its port
    AfterGame after_game = AfterGame::QUIT;
    bool assist = false;
};

// Where the options file is; "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string options_file_path(void);

// Reads one entry of [options] into settings; "" when taken, else what is wrong with it
// (settings then unchanged).
std::string read_setting(const std::string &key, const std::string &value, Settings *settings);

// The most problems of the file told one by one; one more line counts the rest.
const size_t OPTIONS_PROBLEMS_TOLD = 20;

// Reads the text of an options file: the defaults, with each good entry of [options]
// over them; each bad one adds a line to faults ("options.cfg line N key K: ..."),
// the first OPTIONS_PROBLEMS_TOLD of them, and then one line for the rest.
Settings read_options_text(const char *data, size_t size, std::vector<std::string> *faults);

// Reads the options file (the defaults when there is none); faults as above.
Settings load_options_file(std::vector<std::string> *faults);

// Writes settings to the options file, making its folder; false with *error when it cannot.
bool save_options_file(const Settings &settings, std::string *error);

// The settings over a run's options before the command line is read: the scale, full
// screen, recording and the assist. main calls it.
void settings_into_options(const Settings &settings, Options *options);

// The run's options: the options file's (each fault told in one line on standard
// error, its default standing), then the command line's over them; the file's levels
// set. main calls it at start-up, once the command line is known to be good.
void options_file_then_command_line(int argc, char **argv, Options *options);

// The settings read at start-up and changed by the options screen since.
Settings &settings_in_force(void);

#endif
