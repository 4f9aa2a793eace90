// The game's three music loops, written down as notes: the menu theme, the
// street by day and the harbour by night.
#ifndef COMPOSE_MUSIC_H
#define COMPOSE_MUSIC_H

#include <vector>

#include "score.h"

namespace compose {

// The instruments the music and the jingles share.
extern const Instrument LEAD, BRASS, WHISTLE, PAD, DARK_PAD, BASS, SUB_BASS, PLUCK, BELL;

// The loops, in the order of the game's scenes (menu, street, harbour).
std::vector<Track> music_tracks(void);

} // namespace compose

#endif
