// The sound files in data/sounds/, written by tools/compose and played by
// platform/audio_library, and the volumes they play at: named here once for both
// and for the tests of the files.
#ifndef PLATFORM_SOUND_FILES_H
#define PLATFORM_SOUND_FILES_H

#include "platform/audio.h"

// The folder of the sound files, relative to data/ (the game's working directory).
const char *const SOUND_DIR = "sounds/";

// One WAV file per effect, in the order of Effect.
const char *const EFFECT_FILES[EFFECT_COUNT] = {
    "menu_move.wav",
    "menu_choice.wav",
    "swing.wav",
    "blow.wav",
    "knock_out.wav",
    "jump.wav",
    "landing.wav",
    "wave.wav",
    "scroll.wav",
    "pause.wav",
    "release.wav",
    "victory.wav",
    "game_over.wav",
};

// One Ogg Vorbis loop per scene, in the order of Music; none for silence.
const char *const MUSIC_FILES[MUSIC_COUNT] = {nullptr, "menu.ogg", "street.ogg", "harbour.ogg"};

// The mix (see docs/building.md, "The mix"). The library's mixer scales every voice
// by half this many times before adding them up: 0 plays each file at its own
// level, which the composer sets by loudness. Voice volumes (0-255): the effects
// at their own level, the music 3 dB under its file (to about -23 LUFS), and
// 12 dB under that while the game is paused.
const int VOLUME_PER_VOICE = 0;
const int EFFECT_VOLUME = 255;
const int MUSIC_VOLUME = 180;
const int DUCKED_VOLUME = 45;

#endif
