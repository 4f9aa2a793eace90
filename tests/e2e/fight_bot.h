// A player of the end-to-end tests that fights on its own: it reads where the
// trace last drew everyone, walks to the nearest enemy on its own row's line and
// strikes it, on player one's keys (the arrows, keypad 0 to strike, keypad 1 to
// run). Each machine of a network game has one, playing its own player.
#pragma once

#include <string>
#include <vector>

#include "bot_moves.h"

namespace e2e {

// One character as a frame of the trace drew it.
struct Seen {
    std::string who;   // kind and name, e.g. "0blanka"
    Point p;           // top-left corner
};

// The characters of the last whole frame the trace drew, in the order drawn.
std::vector<Seen> last_frame(const std::string &out);

class FightBot {
public:
    // A bot for the player the trace calls `me` ("1wolverine" or "2sabretooth").
    explicit FightBot(const std::string &me) : me_(me) {}

    // The next few hundred ms of keys, from the frame last drawn. The player moves
    // only left and right: the players keep to their own rows, where they cannot
    // strike each other, and the enemies line up with a player's row themselves.
    // An enemy on the player's row is walked to and struck; when both stand at the
    // right edge, each blocks the other and neither reaches, so the player jumps
    // away first. An enemy on another row is let come, the player stepping aside
    // when it stands over or under it, in its way. With no enemy on screen the
    // player walks right: a wave waits beyond the right edge until a player comes
    // within its sight. When `stalled` (no enemy fell for a while) the player jumps
    // to the left, to draw the enemies after it.
    std::vector<KeyEvent> next(const std::vector<Seen> &frame, bool stalled) const;

private:
    std::string me_;
};

}   // namespace e2e
