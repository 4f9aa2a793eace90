// How a game ends; see game_end.h.
#include "stage/game_end.h"

#include <atomic>

static std::atomic<EndCause> asked{EndCause::NONE};

void request_end(EndCause cause)
{
    EndCause none = EndCause::NONE;
    // Only a NONE is replaced: with ESCAPE already asked, a later CLOSED fails and ESCAPE stays.
    asked.compare_exchange_strong(none, cause);
}

EndCause end_requested(void) { return asked.load(); }

bool ends_from_outside(EndCause cause)
{
    return cause == EndCause::CLOSED || cause == EndCause::SIGNAL || cause == EndCause::PEER_LOST ||
           cause == EndCause::DESYNC;
}

void forget_end(void) { asked = EndCause::NONE; }

void restore_end(EndCause cause)
{
    EndCause now = asked.load();
    // An outside cause already asked, such as CLOSED, survives putting a copy back; any other,
    // NONE included, is overwritten, so restoring NONE over ESCAPE clears it.
    if (!ends_from_outside(now))
        asked = cause;
}

// Each cause with the word a replay's end line names it by.
static const struct {
    EndCause cause;
    const char *word;
} END_WORDS[] = {{EndCause::ESCAPE, "escape"}, {EndCause::VICTORY, "victory"}, {EndCause::GAME_OVER, "game-over"},
                 {EndCause::CLOSED, "closed"}, {EndCause::SIGNAL, "signal"},   {EndCause::PEER_LOST, "peer-lost"},
                 {EndCause::DESYNC, "desync"}};

const char *end_word(EndCause cause)
{
    for (const auto &e : END_WORDS)
        if (e.cause == cause)
            return e.word;
    // NONE has no entry, so it falls through to here.
    return "";
}

EndCause end_cause_named(const std::string &word)
{
    for (const auto &e : END_WORDS)
        if (word == e.word)
            return e.cause;
    // An empty or unknown word both give NONE.
    return EndCause::NONE;
}
