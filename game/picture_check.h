// The pictures at start-up: every file checked before the menu, every picture
// decoded before the game needs it, none read from disk during play.
#ifndef GAME_PICTURE_CHECK_H
#define GAME_PICTURE_CHECK_H

#include <string>

// Opens each of the fourteen pictures in the working directory and checks its
// header, without decoding any; no picture file is opened after this. Returns true when all are sound and large enough;
// otherwise writes one line on standard error naming the first bad file and what
// is wrong with it, and returns false. Called by main before the menu.
bool check_pictures(void);

// The line check_pictures said about a bad file ("" when all were sound); main shows
// it in a window too.
std::string picture_check_fault(void);

// Decodes the next picture no wider than the screen not yet decoded, menu pictures
// first; false when none was left. A failure is told when the picture is asked for.
// Called by the menu once a pass: such a picture takes a few milliseconds, while a
// wide background would make a pass long enough to miss a short press of Enter.
bool decode_next_picture(void);

// Decodes every picture not yet in the store. Returns true when all are there;
// one that fails (a file changed in place since its check) is said on standard
// error and stands in empty, so that the game goes on. Called by main after the
// menu, before the game is built.
bool decode_all_pictures(void);

#endif
