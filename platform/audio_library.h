// The sound a player hears. The library's digital sound plays the effects (WAV
// samples) and the music (stereo Ogg Vorbis loops, decoded by platform/sound_decode
// and looped by the library's mixer, so a loop has no gap). The music comes up,
// goes down and ducks by volume ramps, and a loop stops only once silent. One
// thread of its own starts and stops every voice: the game's calls only leave a
// note for it, so no timer callback ever waits for audio.
#ifndef PLATFORM_AUDIO_LIBRARY_H
#define PLATFORM_AUDIO_LIBRARY_H

// Starts the library's sound quietly (platform/sound_system.h: what the sound
// system says while it looks for a card never reaches the terminal, and a sound
// system not up within a second leaves the game silent with one line), loads the
// effects and puts this sink behind platform/audio.h. Without a sound card it
// does nothing more: the game stays silent. A missing or damaged file gets one
// line on standard error and is left out. Starts muted when asked (--mute).
// main calls it once, after the pictures are checked.
void start_audio(bool muted);

// Stops the audio thread and every voice; main calls it before allegro_exit
// (it is also registered to run at exit). Calling it twice is harmless.
void stop_audio(void);

#endif
