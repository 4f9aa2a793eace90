// How a game ends, in one place. The game's own callbacks end it (Escape, victory,
// game over); everything else (the close button, a signal, the other machine lost
// or parted) asks here, and the step loop ends the game between two steps.
#ifndef STAGE_GAME_END_H
#define STAGE_GAME_END_H

#include <string>

enum class EndCause { NONE, ESCAPE, VICTORY, GAME_OVER, CLOSED, SIGNAL, PEER_LOST, DESYNC };

// Asks for the game's end; the first cause asked stays. Safe from any thread but a
// signal handler.
void request_end(EndCause cause);
// The cause asked first since the game began, or NONE.
EndCause end_requested(void);
// True for a cause from outside the game's callbacks: the game ends after its last whole step.
bool ends_from_outside(EndCause cause);
// A new game: no end asked yet. Called as a game begins, and by the tests.
void forget_end(void);
// Puts back the end a copy of the game held; an end asked from outside stays.
void restore_end(EndCause cause);

// The word of a replay's end line for a cause ("victory", "peer-lost"); "" for NONE.
const char *end_word(EndCause cause);
// The cause a replay's end word names; NONE for a word that names none.
EndCause end_cause_named(const std::string &word);

#endif
