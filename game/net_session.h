// A game of two machines as main sees it: reaching the other game before the menu,
// with the waiting screen, and the one line a player reads when it cannot be reached.
#ifndef GAME_NET_SESSION_H
#define GAME_NET_SESSION_H

#include <memory>

#include "game/options.h"
#include "net/link.h"

// Hosts or joins as the options say and waits, showing the waiting screen, until
// the two games have greeted. Returns the link; or nullptr and *status: 0 when the
// player left (Escape, the close button), EXIT_NO_PEER when no game was joined
// (its line is on standard error). Called by main after the window opens.
std::unique_ptr<NetLink> reach_other_game(const Options &options, int *status);

// Tells the player, on standard error, every line the link has for them now.
void tell_link_notices(NetLink *link);

#endif
