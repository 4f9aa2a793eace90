// The words a failure is shown with in the window: the game's own language, where
// standard error keeps its English line. One table turns each line the game says
// when it cannot go on (the network, a picture, the data directory, a replay) into
// the words of its screens, with the names and numbers of the line kept.
#ifndef SCREENS_FAILURE_WORDS_H
#define SCREENS_FAILURE_WORDS_H

#include <string>

// The window's words for a line of standard error ("quebrapau: " and the end of line
// may be there or not). A line the table does not know keeps a general sentence in
// front of it.
std::string failure_words(const std::string &line);

// The sentence in front of a line the table does not know.
extern const char *const UNKNOWN_FAILURE_WORDS;

#endif
