// Sound at the moments of the game, heard through a recorder in place of the
// library: each moment asks for its sound once, the music follows the scenes,
// M mutes, and asking for sound changes nothing else the game does.
#include <string>
#include <vector>

#include "game/menu.h"
#include "game/session.h"
#include "input/input_source.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace {

const char *const EFFECT_NAMES[EFFECT_COUNT] = {"menu move", "menu choice", "swing", "blow", "knock-out",
                                                "jump", "landing", "wave", "scroll", "pause",
                                                "release", "victory", "game over"};
const char *const MUSIC_NAMES[MUSIC_COUNT] = {"no music", "menu music", "street music", "harbour music"};

// What the game asked for, in order, as readable words.
class Recorder : public AudioSink {
public:
    void effect(Effect e) override { heard.push_back(EFFECT_NAMES[(int)e]); }
    void music(Music m) override { heard.push_back(MUSIC_NAMES[(int)m]); }
    void duck(bool on) override { heard.push_back(on ? "duck" : "unduck"); }
    void mute(bool on) override { heard.push_back(on ? "mute" : "unmute"); }

    // How many times a sound was asked for.
    int count(const std::string &what) const
    {
        int n = 0;
        for (const std::string &h : heard)
            n += h == what;
        return n;
    }
    // The sounds asked for that are among these, in order.
    std::vector<std::string> only(const std::vector<std::string> &these) const
    {
        std::vector<std::string> kept;
        for (const std::string &h : heard)
            for (const std::string &t : these)
                if (h == t)
                    kept.push_back(h);
        return kept;
    }

    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

class SoundTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        audio_use(&recorder);
        recorder.heard.clear();   // what a new sink is told at once
    }
    void TearDown() override
    {
        audio_use(nullptr);
        WorldTest::TearDown();
    }
    // A game with no wave coming: the wave manager counts one running.
    Game *quiet_game(int choice)
    {
        Game *g = start_game(choice);
        current_stage->wave_spawned = 1;
        current_stage->enemies_alive = 1;
        return g;
    }

    Recorder recorder;
};

TEST_F(SoundTest, TheMenuPlaysItsThemeAndSoundsEachMoveAndTheChoice)
{
    play_keys(held(KEY_DOWN, 0, 50) + held(KEY_DOWN, 150, 50) + held(KEY_ENTER, 250, 200));
    EXPECT_EQ(run_menu(), 3);
    EXPECT_EQ(recorder.heard, (Heard{"menu music", "menu move", "menu move", "menu choice"}));
}

TEST_F(SoundTest, TheControlsPictureSoundsAChoiceOnceWhileEnterIsHeld)
{
    // Down three times to entry 4, Enter held for several passes, Down to 5, Enter.
    play_keys(held(KEY_DOWN, 0, 210) + held(KEY_ENTER, 250, 400) + held(KEY_DOWN, 700, 50) +
              held(KEY_ENTER, 800, 200));
    EXPECT_EQ(run_menu(), 5);
    EXPECT_EQ(recorder.heard, (Heard{"menu music", "menu move", "menu move", "menu move", "menu choice",
                                     "menu move", "menu choice"}));
}

TEST_F(SoundTest, MTogglesMuteOncePerPressInTheMenuAndInPlay)
{
    play_keys(held(KEY_M, 0, 300) + held(KEY_ENTER, 400, 200));
    run_menu();
    EXPECT_TRUE(audio_muted());
    LiveInput keys;   // in play the session's steps read M, as in main
    sched_hold();
    begin_session({&keys, 1, 2, false, nullptr});
    quiet_game(CHOICE_TWO_PLAYERS);
    sched_release();
    long now = sched_now();
    play_keys(held(KEY_M, now, 350) + held(KEY_M, now + 500, 150));
    advance(1000);
    end_session();
    EXPECT_TRUE(audio_muted());
    EXPECT_EQ(recorder.only({"mute", "unmute"}), (Heard{"mute", "unmute", "mute"}));
}

TEST_F(SoundTest, EachWaveArrivesOnceAndItsClearingCuesTheScroll)
{
    start_game(CHOICE_TWO_PLAYERS);
    advance(300);
    EXPECT_EQ(recorder.count("wave"), 1);
    for (int i = current_stage->count - 1; i >= 0; i--)
        if (current_stage->objects[i]->kind == 0)
            remove_object(current_stage, current_stage->objects[i]);
    current_stage->enemies_alive = 0;
    advance(100);
    ASSERT_EQ(current_stage->background->scrolling, 1);
    for (int n = 0; n < 50 && current_stage->background->scrolling; n++)
        advance(100);
    advance(300);
    EXPECT_EQ(recorder.only({"wave", "scroll"}), (Heard{"wave", "scroll", "wave"}));
}

TEST_F(SoundTest, MusicFollowsTheStagesAndStopsForOneVictoryJingleWhileCapsLockStaysDown)
{
    quiet_game(CHOICE_TWO_PLAYERS);
    hold(KEY_CAPSLOCK);
    advance(3000);   // the second stage, the victory, and more ticks with the key still down
    EXPECT_EQ(recorder.only({"street music", "harbour music", "no music", "victory"}),
              (Heard{"street music", "harbour music", "no music", "victory"}));
    EXPECT_EQ(current_music(), Music::NONE);
}

TEST_F(SoundTest, ALostGameStopsTheMusicForOneStingThoughEveryEnemyComesToIt)
{
    start_game(CHOICE_ONE_PLAYER);
    advance(100);   // the first wave
    current_stage->enemies_alive = 1;
    make_enemy(QUICK_ENEMY_SHEET);
    make_enemy(HEAVY_ENEMY_SHEET);
    remove_object(current_stage, &game->player_one);
    advance(1000);
    EXPECT_EQ(current_stage->quit, 1);
    EXPECT_EQ(recorder.only({"no music", "game over"}), (Heard{"no music", "game over"}));
}

TEST_F(SoundTest, PauseSoundsAndDucksOnceAndReleaseSoundsAndRestoresOnce)
{
    quiet_game(CHOICE_TWO_PLAYERS);
    advance(100);
    hold(KEY_PAUSE);   // the key latches: set by one press
    advance(500);
    EXPECT_EQ(recorder.only({"pause", "release", "duck", "unduck"}), (Heard{"pause", "duck"}));
    release(KEY_PAUSE);   // cleared by the next
    advance(500);
    EXPECT_EQ(recorder.only({"pause", "release", "duck", "unduck"}), (Heard{"pause", "duck", "release", "unduck"}));
}

TEST_F(SoundTest, AJumpTakesOffAndLandsOnceEach)
{
    Game *g = quiet_game(CHOICE_TWO_PLAYERS);
    advance(100);
    hold(KEY_2_PAD);
    advance(100);
    release(KEY_2_PAD);
    ASSERT_EQ(g->player_one.jumping, 1);
    advance(100);
    EXPECT_EQ(recorder.only({"jump", "landing"}), (Heard{"jump"}));
    for (int n = 0; n < 50 && g->player_one.jumping; n++)
        advance(100);
    ASSERT_EQ(g->player_one.jumping, 0);
    advance(500);
    EXPECT_EQ(recorder.only({"jump", "landing"}), (Heard{"jump", "landing"}));
}

TEST_F(SoundTest, ASwingSoundsOncePerAttack)
{
    Game *g = quiet_game(CHOICE_TWO_PLAYERS);
    advance(100);
    hold(KEY_0_PAD);
    advance(100);
    release(KEY_0_PAD);
    ASSERT_EQ(g->player_one.attacking, 1);
    advance(1000);
    EXPECT_EQ(g->player_one.attacking, 0);
    EXPECT_EQ(recorder.count("swing"), 1);
}

TEST_F(SoundTest, ABlowSoundsWhenItsKnockBackStartsAndAKnockOutWhenTheFighterGoes)
{
    Game *g = quiet_game(CHOICE_TWO_PLAYERS);
    advance(100);
    g->player_two.hit_from = 1;
    g->player_two.pending_damage = 1;
    advance(1000);   // the whole knock-back
    ASSERT_EQ(g->player_two.knockback_active, 0);
    EXPECT_EQ(recorder.only({"blow", "knock-out"}), (Heard{"blow"}));
    g->player_two.hit_from = 1;
    g->player_two.pending_damage = g->player_two.health;
    advance(1000);
    ASSERT_EQ(current_stage->p2_slot, -1);
    EXPECT_EQ(recorder.only({"blow", "knock-out"}), (Heard{"blow", "blow", "knock-out"}));
}

// The same play, keys and random waves, once heard and once silent.
std::string traced_play(Recorder *recorder)
{
    reset_world();
    audio_use(recorder);
    Game game(CHOICE_TWO_PLAYERS);
    play_keys(held(KEY_RIGHT, 0, 800) + held(KEY_2_PAD, 900, 100) + held(KEY_0_PAD, 1600, 100) +
              held(KEY_PAUSE, 2000, 10) + held(KEY_M, 2300, 100) + held(KEY_E, 2600, 100));
    sched_advance(6000);
    std::string trace = trace_take();
    sched_reset();
    remove_object(current_stage, &game.player_one);
    remove_object(current_stage, &game.player_two);
    destroy_stage();
    audio_use(nullptr);
    return trace;
}

TEST_F(SoundTest, SoundChangesNothingInTheTrace)
{
    Recorder heard;
    std::string with_sound = traced_play(&heard);
    std::string without = traced_play(nullptr);
    EXPECT_FALSE(heard.heard.empty());
    EXPECT_NE(with_sound.find("NUMERO DE INIMIGOS"), std::string::npos);
    EXPECT_EQ(with_sound, without);
}

TEST_F(SoundTest, ASinkPutInLateHearsTheMusicAndMuteAlreadyAsked)
{
    audio_use(nullptr);
    set_muted(true);
    play_music(Music::STREET);
    play_music(Music::STREET);   // the same scene again is no change
    Recorder late;
    audio_use(&late);
    EXPECT_EQ(late.heard, (Heard{"mute", "street music"}));
    audio_use(&recorder);
}

}   // namespace
