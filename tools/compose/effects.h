// The game's sound effects, one short recipe each, in the order of the game's
// Effect list (platform/audio.h).
#ifndef COMPOSE_EFFECTS_H
#define COMPOSE_EFFECTS_H

#include <vector>

#include "synth.h"

namespace compose {

// An effect rendered and not yet scaled, and how loud its loudest 400 ms is to
// be (LUFS, played on both speakers): the fight lands over the music, the
// menu's blips stay soft.
struct Cue {
    Wave wave;
    double loudness;
};

// Every effect, in the order of EFFECT_FILES.
std::vector<Cue> render_effects(void);

} // namespace compose

#endif
