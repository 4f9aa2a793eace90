// The library behind platform/audio.h; see audio_library.h.
#include "platform/audio_library.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_decode.h"
#include "platform/sound_files.h"
#include "platform/sound_system.h"

namespace {

const int CENTRE = 128;
// How long the music takes to come up, go down or duck (ms): long enough not to
// click, short enough to follow the game.
const int RAMP_MS = 200;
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

// Starts a loop on a voice of its own, silent (it is brought up by a ramp);
// -1 when no voice is free.
int start_loop(SAMPLE *track)
{
    int voice = allocate_voice(track);
    if (voice < 0)
        return -1;
    voice_set_playmode(voice, PLAYMODE_LOOP);
    voice_set_volume(voice, 0);
    voice_set_pan(voice, CENTRE);
    voice_start(voice);
    return voice;
}


// The sink: the game's calls leave notes in atomics; the thread carries them out.
class LibraryAudio : public AudioSink {
public:
    void effect(Effect e) override { pending_ |= 1u << (int)e; }
    void music(Music m) override { wanted_ = (int)m; }
    void duck(bool on) override { ducked_ = on; }
    void mute(bool on) override { muted_ = on; }
    void levels(int music, int effects) override
    {
        music_level_ = music;
        effects_level_ = effects;
    }

    // Loads the effects and starts the thread.
    void start(void);
    // Ends the thread, then stops and frees every sample.
    void stop(void);

private:
    void run(void);
    void play_effects(void);
    void play_music(void);
    void fade_out_music(void);
    void free_silent_voices(void);
    bool decode_next_track(void);
    int music_volume(void) const
    {
        return (muted_ ? 0 : ducked_ ? DUCKED_VOLUME : MUSIC_VOLUME) * music_level_ / LEVEL_FULL;
    }

    std::atomic<unsigned> pending_{0};
    std::atomic<int> wanted_{(int)Music::NONE};
    std::atomic<bool> ducked_{false}, muted_{false}, running_{false};
    std::atomic<int> music_level_{LEVEL_FULL}, effects_level_{LEVEL_FULL};
    SAMPLE *effects_[EFFECT_COUNT] = {};
    SAMPLE *tracks_[MUSIC_COUNT] = {};
    bool decoded_[MUSIC_COUNT] = {true};   // silence needs no file
    int playing_ = (int)Music::NONE;
    int voice_ = -1;    // the voice of the playing track; -1 while it has none
    int volume_ = -1;   // where its volume is going
    struct Fading {
        int voice;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Fading> fading_;   // voices of tracks on their way out, freed once silent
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
    fade_out_music();
    for (const Fading &f : fading_)
        deallocate_voice(f.voice);
    fading_.clear();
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
        if ((due & 1u << e) && effects_[e] && !muted_ && effects_level_ > 0)
            play_sample(effects_[e], EFFECT_VOLUME * effects_level_ / LEVEL_FULL, CENTRE, 1000, 0);
}

// Brings the playing loop in line with the scene wanted and its volume (muted,
// ducked or full), always by a ramp: a new loop comes up from silence, the old
// one goes down to it and only then stops. A loop not decoded yet starts as
// soon as it is.
void LibraryAudio::play_music(void)
{
    int wanted = wanted_;
    if (wanted != playing_) {
        fade_out_music();
        playing_ = wanted;
    }
    free_silent_voices();
    SAMPLE *track = tracks_[playing_];
    int volume = music_volume();
    if (!track || volume == volume_)
        return;
    if (voice_ < 0)
        voice_ = start_loop(track);
    if (voice_ < 0)
        return;   // every voice is busy: tried again on the next look
    voice_ramp_volume(voice_, RAMP_MS, volume);
    volume_ = volume;
}

// Sends the playing loop down to silence.
void LibraryAudio::fade_out_music(void)
{
    if (voice_ >= 0) {
        voice_ramp_volume(voice_, RAMP_MS, 0);
        fading_.push_back({voice_, std::chrono::steady_clock::now()});
    }
    voice_ = -1;
    volume_ = -1;
}

// Stops and frees every fading voice that has reached silence: its volume
// reads 0 and its ramp has had twice its time (the mixer runs ahead of what is
// heard, never behind).
void LibraryAudio::free_silent_voices(void)
{
    const auto ramped = std::chrono::steady_clock::now() - std::chrono::milliseconds(2 * RAMP_MS);
    for (size_t i = 0; i < fading_.size();)
        if (voice_get_volume(fading_[i].voice) == 0 && fading_[i].since < ramped) {
            deallocate_voice(fading_[i].voice);
            fading_.erase(fading_.begin() + (long)i);
        } else {
            i++;
        }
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
