// The sound files in data/sounds/: written by tools/compose, played by
// platform/audio_library, named here once for both.
#ifndef PLATFORM_SOUND_FILES_H
#define PLATFORM_SOUND_FILES_H

#include "platform/audio.h"

// The folder of the sound files, relative to data/ (the game's working directory).
const char *const SOUND_DIR = "sounds/";

// One WAV file per effect, in the order of Effect.
const char *const EFFECT_FILES[EFFECT_COUNT] = {
    "menu_move.wav", "menu_choice.wav", "swing.wav",   "blow.wav",    "knock_out.wav",
    "jump.wav",      "landing.wav",     "wave.wav",    "scroll.wav",  "pause.wav",
    "release.wav",   "victory.wav",     "game_over.wav",
};

// One Ogg Vorbis loop per scene, in the order of Music; none for silence.
const char *const MUSIC_FILES[MUSIC_COUNT] = {nullptr, "menu.ogg", "street.ogg", "harbour.ogg"};

#endif
