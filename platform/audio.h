// What the game says about sound: play an effect, play a scene's music, duck it
// under Pause, mute. The game calls these at the moments they belong to (from
// the menu, main and the timer callbacks); none of them waits for audio. What
// actually sounds sits behind AudioSink: the library in the game
// (platform/audio_library.h), a recorder in tests, nothing at all by default.
#ifndef PLATFORM_AUDIO_H
#define PLATFORM_AUDIO_H

// The effects, one per moment of the game.
enum class Effect {
    MENU_MOVE,     // Up or Down in the menu
    MENU_CHOICE,   // Enter picks an entry
    SWING,         // an attack starts
    BLOW,          // a blow lands: the knock-back starts
    KNOCK_OUT,     // a fighter is knocked out and leaves the stage
    JUMP,          // a take-off
    LANDING,       // back on the floor after a jump
    WAVE,          // a wave of enemies arrives
    SCROLL,        // a wave is cleared and the background moves on
    PAUSE,         // Pause freezes the game
    RELEASE,       // Pause lets it go on
    VICTORY,       // the victory jingle
    GAME_OVER,     // the game-over sting
};
const int EFFECT_COUNT = 13;

// The music of each scene; NONE is silence (the victory and game-over pictures).
enum class Music { NONE,
                   MENU,
                   STREET,
                   HARBOUR };
const int MUSIC_COUNT = 4;

// Where the sound goes. Calls come from the main thread and the timer thread and
// must return at once.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void effect(Effect e) = 0;
    virtual void music(Music m) = 0;
    virtual void duck(bool ducked) = 0;
    virtual void mute(bool muted) = 0;
    // The music's and the effects' levels, 0 (silent) to LEVEL_FULL; a sink that
    // has no levels ignores them.
    virtual void levels(int music, int effects) { (void)music, (void)effects; }
};

// The loudest level of the music and of the effects: as loud as ever.
const int LEVEL_FULL = 10;

// Puts sink behind the calls below (nullptr: silence); main and tests call it.
void audio_use(AudioSink *sink);

// Every call below that a step makes is heard only when the step is seen
// (platform/step_output.h): a step played again is silent.

// Plays an effect once; called at each moment of the game.
void play_effect(Effect e);
// Plays the music of a scene in a loop; the same scene again changes nothing.
void play_music(Music m);
// The music playing now (NONE before any); for tests and the sink's start.
Music current_music(void);
// The end of a game: the music stops and the victory jingle or the game-over sting plays.
void play_jingle(Effect e);
// Pause pressed: the pause or release effect, and the music ducked or back.
void audio_pause(bool paused);
// Mutes or unmutes everything; main sets it from --mute, the M key toggles it.
void set_muted(bool muted);
void toggle_mute(void);
bool audio_muted(void);
// Sets the music's and the effects' levels (0 to LEVEL_FULL, heard at once); main
// sets them from the options file, the options screen as the player changes them.
void set_levels(int music, int effects);
int music_level(void);
int effects_level(void);
// Tests: no music, not muted, not ducked, full levels, no sink.
void audio_reset(void);

#endif
