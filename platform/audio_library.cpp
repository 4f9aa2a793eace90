// The library behind platform/audio.h; see audio_library.h.
#include "platform/audio_library.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/sound_decode.h"
#include "platform/sound_files.h"
#include "platform/sound_system.h"

namespace {

const int CENTRE = 128;
// How often the audio thread looks for new notes when it has nothing to decode.
const std::chrono::milliseconds POLL(5);

// Says on standard error that a sound file is left out, and why.
void report(const std::string &path, const char *problem)
{
    fprintf(stderr, "quebrapau: %s: %s, the game plays on without it\n", path.c_str(), problem);
}

// A sound file (an effect's WAV, a scene's Ogg Vorbis loop) checked and decoded
// into a sample, or nullptr (reported) when it cannot be used.
SAMPLE *load_reported(const char *file)
{
    std::string path = std::string(SOUND_DIR) + file, problem;
    SAMPLE *s = load_sound(path.c_str(), &problem);
    if (!s)
        report(path, problem.c_str());
    return s;
}

// The sink: the game's calls leave notes in atomics; the thread carries them out.
class LibraryAudio : public AudioSink {
public:
    void effect(Effect e) override { pending_ |= 1u << (int)e; }
    void music(Music m) override { wanted_ = (int)m; }
    void duck(bool on) override { ducked_ = on; }
    void mute(bool on) override { muted_ = on; }

    // Loads the effects and starts the thread.
    void start(void);
    // Ends the thread, then stops and frees every sample.
    void stop(void);

private:
    void run(void);
    void play_effects(void);
    void play_music(void);
    bool decode_next_track(void);
    int music_volume(void) const { return muted_ ? 0 : ducked_ ? DUCKED_VOLUME
                                                               : MUSIC_VOLUME; }

    std::atomic<unsigned> pending_{0};
    std::atomic<int> wanted_{(int)Music::NONE};
    std::atomic<bool> ducked_{false}, muted_{false}, running_{false};
    SAMPLE *effects_[EFFECT_COUNT] = {};
    SAMPLE *tracks_[MUSIC_COUNT] = {};
    bool decoded_[MUSIC_COUNT] = {true};   // silence needs no file
    int playing_ = (int)Music::NONE;
    int volume_ = -1;   // of the playing track; -1 while it has not started
    std::thread thread_;
};

void LibraryAudio::start(void)
{
    for (int e = 0; e < EFFECT_COUNT; e++)
        effects_[e] = load_reported(EFFECT_FILES[e]);
    running_ = true;
    thread_ = std::thread(&LibraryAudio::run, this);
}

void LibraryAudio::stop(void)
{
    if (!running_.exchange(false))
        return;
    thread_.join();
    for (SAMPLE *&s : effects_) {
        if (s) {
            stop_sample(s);
            destroy_sample(s);
        }
        s = nullptr;
    }
    for (SAMPLE *&s : tracks_) {
        if (s) {
            stop_sample(s);
            destroy_sample(s);
        }
        s = nullptr;
    }
}

// The thread: carries out the notes, and decodes the tracks one by one in between
// (the one wanted now first), so a change of scene is heard as soon as its track is ready.
void LibraryAudio::run(void)
{
    while (running_) {
        stop_failed_sound();
        play_effects();
        play_music();
        if (!decode_next_track())
            std::this_thread::sleep_for(POLL);
    }
}

// Starts every effect asked for since the last look, unless muted.
void LibraryAudio::play_effects(void)
{
    unsigned due = pending_.exchange(0);
    for (int e = 0; e < EFFECT_COUNT; e++)
        if ((due & 1u << e) && effects_[e] && !muted_)
            play_sample(effects_[e], EFFECT_VOLUME, CENTRE, 1000, 0);
}

// Brings the playing loop in line with the scene wanted and its volume (muted,
// ducked or full); a loop not decoded yet starts as soon as it is.
void LibraryAudio::play_music(void)
{
    int wanted = wanted_;
    if (wanted != playing_) {
        if (tracks_[playing_])
            stop_sample(tracks_[playing_]);
        playing_ = wanted;
        volume_ = -1;
    }
    SAMPLE *track = tracks_[playing_];
    int volume = music_volume();
    if (!track || volume == volume_)
        return;
    if (volume_ < 0)
        play_sample(track, volume, CENTRE, 1000, 1);
    else
        adjust_sample(track, volume, CENTRE, 1000, 1);
    volume_ = volume;
}

// Decodes one loop not tried yet, the wanted one first; false when none is left.
bool LibraryAudio::decode_next_track(void)
{
    int next = wanted_;
    for (int m = 1; m < MUSIC_COUNT && decoded_[next]; m++)
        next = m;
    if (decoded_[next])
        return false;
    tracks_[next] = load_reported(MUSIC_FILES[next]);
    decoded_[next] = true;
    return true;
}

LibraryAudio the_audio;

}   // namespace

void start_audio(bool muted)
{
    set_muted(muted);
    if (!start_sound_system(SOUND_START_BOUND_MS))
        return;
    the_audio.start();
    audio_use(&the_audio);
    atexit(stop_audio);
}

void stop_audio(void)
{
    audio_use(nullptr);
    the_audio.stop();
    stop_failed_sound();
}
