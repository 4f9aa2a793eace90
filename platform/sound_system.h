// Starting the library's sound system so that it never holds the game: it starts on
// a thread of its own, and ALSA's messages go to a handler of ours, not the terminal.
#ifndef PLATFORM_SOUND_SYSTEM_H
#define PLATFORM_SOUND_SYSTEM_H

// How long start-up waits for the sound system.
const int SOUND_START_BOUND_MS = 1000;

// Starts the library's digital sound on a thread of its own and waits for it at most
// bound_ms. True once it is up with a sound card. Without a card, false in silence;
// with one of ALSA's configuration files there but no regular file (a FIFO, a
// device), false with one line and no start at all;
// when it is not up in time, false with one line on standard error (the thread is
// left to finish or fail on its own; nothing waits for it). ALSA says nothing on
// the terminal while the sound system starts; later, its first complaint becomes
// one line of ours that the sound stopped working, and the sound system is marked
// to be removed (until then standard error is kept quiet: the library's driver
// complains of every write that fails). platform/audio_library calls it once, at start.
bool start_sound_system(int bound_ms);

// Removes the sound system once ALSA has failed during play, and gives standard
// error back; nothing otherwise. The audio thread calls it on every round, and
// stop_audio once more after that thread has ended.
void stop_failed_sound(void);

#endif
