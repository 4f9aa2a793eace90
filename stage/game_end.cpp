// How a game ends; see game_end.h.
#include "stage/game_end.h"

#include <atomic>

static std::atomic<EndCause> asked{EndCause::NONE};

void request_end(EndCause cause)
{
    EndCause none = EndCause::NONE;
    asked.compare_exchange_strong(none, cause);
}

EndCause end_requested(void) { return asked.load(); }

bool ends_from_outside(EndCause cause)
{
    return cause == EndCause::CLOSED || cause == EndCause::SIGNAL || cause == EndCause::PEER_LOST ||
           cause == EndCause::DESYNC;
}

void forget_end(void) { asked = EndCause::NONE; }

const char *end_word(EndCause cause)
{
    switch (cause) {
    case EndCause::NONE:
        return "";
    case EndCause::ESCAPE:
        return "escape";
    case EndCause::VICTORY:
        return "victory";
    case EndCause::GAME_OVER:
        return "game-over";
    case EndCause::CLOSED:
        return "closed";
    case EndCause::SIGNAL:
        return "signal";
    case EndCause::PEER_LOST:
        return "peer-lost";
    case EndCause::DESYNC:
        return "desync";
    }
    return "";
}
