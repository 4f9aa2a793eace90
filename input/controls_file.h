// The controls file: $XDG_CONFIG_HOME/quebrapau/controls.cfg (else
// ~/.config/quebrapau/controls.cfg), sections [player1] and [player2], entries
// up ... attack naming keys ("jump = L") and pad_attack, pad_jump, pad_run listing
// pad buttons ("pad_run = 2 4 5"). The game reads and writes it itself, line by line,
// so that each wrong line is told with its number; the library need not be started.
#ifndef INPUT_CONTROLS_FILE_H
#define INPUT_CONTROLS_FILE_H

#include <cstddef>
#include <string>
#include <vector>

#include "input/controls.h"

// The largest controls file read; a larger one is refused whole.
const size_t CONTROLS_FILE_MAX_BYTES = 65536;

// The most problems of one file told one by one; one more line counts the rest.
const size_t CONTROLS_PROBLEMS_TOLD = 20;

// What reading a controls file found.
struct ControlsReading {
    Controls controls;                   // the file's choices, the defaults wherever it is silent or wrong
    bool found = false;                  // a file (good or bad) was there
    std::vector<std::string> problems;   // one line each: "PATH:LINE: what is wrong; what stands", in the order of the lines
};

// The controls file's path; "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string controls_file_path(void);

// Reads the file at path; a missing file is the defaults with no problem.
ControlsReading read_controls_file(const std::string &path);

// Reads the bytes of a controls file; name is the file named in the problems.
// Called by read_controls_file and the fuzz target.
ControlsReading read_controls_text(const std::string &name, const char *data, size_t size);

// Writes controls to path: a new file of a name of its own beside it (".controls.cfg.
// XXXXXX"), flushed to disk, renamed over the old, so that a crash or a full disk
// mid-write leaves the old file whole. A path that is a symbolic link stays one: the
// file it links to is replaced. Makes the folder if needed. False, with one line in
// *error ("PATH: cannot be written (REASON)", the reason of the call that failed),
// when it cannot.
bool write_controls_file(const std::string &path, const Controls &controls, std::string *error);

// Called by main once the library is started: reads the file, tells each problem on
// standard error, and puts the result in force.
void load_controls(void);

// Writes controls to the controls file and puts them in force; false, with one line
// in *error, when the file cannot be written (the keys in force then stay). Called by
// the set-up screen.
bool save_controls(const Controls &controls, std::string *error);

// What --controls prints: where the keys in force come from, then the keys.
std::string controls_report(void);

#endif
