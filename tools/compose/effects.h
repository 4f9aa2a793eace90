// The game's sound effects, one short recipe each, in the order of the game's
// Effect list (platform/audio.h).
#ifndef COMPOSE_EFFECTS_H
#define COMPOSE_EFFECTS_H

#include <vector>

#include "synth.h"

namespace compose {

// Every effect rendered and not yet scaled, in the order of EFFECT_FILES.
std::vector<Wave> render_effects(void);

} // namespace compose

#endif
