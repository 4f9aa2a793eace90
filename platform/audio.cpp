// The game's side of sound: the state that must survive a change of sink, and
// the calls passed on to it; see audio.h.
#include "platform/audio.h"
#include "platform/step_output.h"

#include <atomic>

// Each value is read and written alone, without a lock.
static std::atomic<AudioSink *> sink{nullptr};
static std::atomic<int> music_now{(int)Music::NONE};
static std::atomic<bool> muted{false};
static std::atomic<int> music_at{LEVEL_FULL}, effects_at{LEVEL_FULL};

void audio_use(AudioSink *s)
{
    // A new sink is given the stored mute, levels and music, so these survive a change of sink.
    sink = s;
    if (s) {
        s->mute(muted);
        s->levels(music_at, effects_at);
        s->music((Music)music_now.load());
    }
}

void play_effect(Effect e)
{
    // Nothing plays until step_seen returns true.
    if (!step_seen())
        return;
    if (AudioSink *s = sink)
        s->effect(e);
}

void play_music(Music m)
{
    if (!step_seen())
        return;
    // exchange stores m and returns the old value, so asking twice for the same music does not
    // restart it in the sink.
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
    // Clears music_now to NONE before the effect.
    play_music(Music::NONE);
    play_effect(e);
}

void audio_pause(bool paused)
{
    if (!step_seen())
        return;
    play_effect(paused ? Effect::PAUSE : Effect::RELEASE);
    if (AudioSink *s = sink)
        s->duck(paused);
}

void set_muted(bool on)
{
    // Stored even without a sink, so audio_use can hand it on later.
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

// A level brought within 0 to LEVEL_FULL.
static int within_levels(int level)
{
    // For example, -5 becomes 0, and anything above LEVEL_FULL becomes LEVEL_FULL.
    return level < 0 ? 0 : level > LEVEL_FULL ? LEVEL_FULL : level;
}

void set_levels(int music, int effects)
{
    music_at = within_levels(music);
    effects_at = within_levels(effects);
    if (AudioSink *s = sink)
        s->levels(music_at, effects_at);
}

int music_level(void)
{
    return music_at;
}

int effects_level(void)
{
    return effects_at;
}

void audio_reset(void)
{
    // The sink is forgotten, not told anything.
    music_at = effects_at = LEVEL_FULL;
    sink = nullptr;
    music_now = (int)Music::NONE;
    muted = false;
}
