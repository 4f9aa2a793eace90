// The game's side of sound: the state that must survive a change of sink, and
// the calls passed on to it; see audio.h.
#include "platform/audio.h"

#include <atomic>

static std::atomic<AudioSink *> sink{nullptr};
static std::atomic<int> music_now{(int)Music::NONE};
static std::atomic<bool> muted{false};

void audio_use(AudioSink *s)
{
    sink = s;
    if (s) {
        s->mute(muted);
        s->music((Music)music_now.load());
    }
}

void play_effect(Effect e)
{
    if (AudioSink *s = sink)
        s->effect(e);
}

void play_music(Music m)
{
    if (music_now.exchange((int)m) == (int)m)
        return;
    if (AudioSink *s = sink)
        s->music(m);
}

Music current_music(void)
{
    return (Music)music_now.load();
}

void play_jingle(Effect e)
{
    play_music(Music::NONE);
    play_effect(e);
}

void audio_pause(bool paused)
{
    play_effect(paused ? Effect::PAUSE : Effect::RELEASE);
    if (AudioSink *s = sink)
        s->duck(paused);
}

void set_muted(bool on)
{
    muted = on;
    if (AudioSink *s = sink)
        s->mute(on);
}

void toggle_mute(void)
{
    set_muted(!muted);
}

bool audio_muted(void)
{
    return muted;
}

void audio_reset(void)
{
    sink = nullptr;
    music_now = (int)Music::NONE;
    muted = false;
}
