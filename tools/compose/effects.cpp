// The effects: blips and chimes for the menu and the pause, a whoosh and thuds
// for the fight, short phrases for the waves, and two jingles for the end.
#include "effects.h"

#include "music.h"
#include "score.h"

namespace compose {
namespace {

//                           shape           attack decay sustain release open  closed vib detune gain
const Instrument BLIP       {Shape::PULSE,   0.002, 0.03, 0.30,   0.02,   6000, 3000,  0,  0,     0.50};
const Instrument CHIME      {Shape::SQUARE,  0.002, 0.08, 0.20,   0.06,   5000, 2000,  0,  0,     0.45};
const Instrument FALL       {Shape::SAW,     0.004, 0.30, 0.40,   0.15,   2400, 500,   0,  12,    0.55};
const Instrument SPRING     {Shape::SQUARE,  0.003, 0.06, 0.50,   0.04,   3000, 1200,  0,  0,     0.45};
const Instrument SMACK      {Shape::SQUARE,  0.001, 0.05, 0.00,   0.03,   3500, 900,   0,  9,     0.80};
const Instrument KNOCK      {Shape::TRIANGLE,0.001, 0.04, 0.00,   0.03,   2500, 900,   0,  0,     0.90};

// An empty effect of that length.
Wave silence(double seconds)
{
    return Wave((size_t)(seconds * RATE), 0.0f);
}

// The sample at that time.
size_t at(double seconds)
{
    return (size_t)(seconds * RATE);
}

// A short high blip.
Wave menu_move(void)
{
    Wave w = silence(0.09);
    add_glide(w, 0, 0.035, 1180, 1320, 0.8, BLIP);
    return w;
}

// Two rising chimes, a fourth apart.
Wave menu_choice(void)
{
    Wave w = silence(0.30);
    add_note(w, 0, 0.06, note_hz(88), 0.8, CHIME);        // E6
    add_note(w, at(0.08), 0.12, note_hz(93), 0.9, CHIME); // A6
    return w;
}

// A rising whoosh.
Wave swing(void)
{
    Wave w = silence(0.20);
    Noise noise(11);
    add_whoosh(w, 0, 0.18, 500, 2600, 0.9, noise);
    return w;
}

// The two halves of a blow: a sharp crack on top of a short, mid-range smack
// (a body of its own, well above the loops' kick drums).
void add_hit(Wave &w, size_t start, double weight, Noise &noise)
{
    add_burst(w, start, 0.012, 1800, 6500, 0.9, noise);
    add_burst(w, start, 0.045, 500, 1800, 0.7 * weight, noise);
    add_glide(w, start, 0.07, 560, 240, 0.9 * weight, SMACK);
}

// A blow landing.
Wave blow(void)
{
    Wave w = silence(0.30);
    Noise noise(12);
    add_hit(w, 0, 1.0, noise);
    saturate(w, 2.0);   // dense: it lands over the music
    return w;
}

// A heavier blow and a long fall.
Wave knock_out(void)
{
    Wave w = silence(0.75);
    Noise noise(13);
    add_hit(w, 0, 1.3, noise);
    add_glide(w, at(0.02), 0.50, 420, 110, 0.9, FALL);
    add_whoosh(w, at(0.05), 0.45, 2400, 250, 0.6, noise);
    saturate(w, 2.5);
    return w;
}

// A springy rising tone.
Wave jump(void)
{
    Wave w = silence(0.18);
    add_glide(w, 0, 0.12, 260, 640, 0.8, SPRING);
    return w;
}

// A light landing: the scuff of the soles and a soft knock, high enough for
// small speakers.
Wave landing(void)
{
    Wave w = silence(0.25);
    Noise noise(14);
    add_burst(w, 0, 0.03, 350, 2500, 0.6, noise);
    add_glide(w, 0, 0.06, 330, 170, 0.8, KNOCK);
    return w;
}

// A horn call: the enemies are coming.
Wave wave_arrives(void)
{
    Track t{"wave.wav", "", "A minor", 180, 1, {}, {}, 0.25};
    t.parts.push_back({"horn", &BRASS, 1.2, "A4:2! A4:1 r:1 E5:2! A5:6! r:4"});
    t.parts.push_back({"bass", &BASS, 0.8, "A2:2 A2:1 r:1 A2:2 A2:6 r:4"});
    t.drums.push_back({Drum::TOM, 0.8, "X..xX..........."});
    return render(t, 15);
}

// A rising arpeggio: on to the next screen.
Wave scroll_cue(void)
{
    Track t{"scroll.wav", "", "C major", 200, 1, {}, {}, 0.25};
    t.parts.push_back({"arpeggio", &PLUCK, 2.2, "C5:1 E5:1 G5:1 C6:1 E6:1 G6:3! r:8"});
    t.drums.push_back({Drum::OPEN_HAT, 0.6, "X..............."});
    return render(t, 16);
}

// Two falling chimes.
Wave pause(void)
{
    Wave w = silence(0.28);
    add_note(w, 0, 0.07, note_hz(81), 0.8, CHIME);        // A5
    add_note(w, at(0.09), 0.10, note_hz(76), 0.8, CHIME); // E5
    return w;
}

// Two rising chimes.
Wave release(void)
{
    Wave w = silence(0.28);
    add_note(w, 0, 0.07, note_hz(76), 0.8, CHIME);        // E5
    add_note(w, at(0.09), 0.10, note_hz(81), 0.8, CHIME); // A5
    return w;
}

// D major fanfare, two bars, ringing out.
Wave victory(void)
{
    Track t{"victory.wav", "", "D major", 140, 2, {}, {}, 0.8};
    t.parts.push_back({"fanfare", &BRASS, 1.2,
        "D5:2! D5:1 D5:1 D5:2 A4:2 D5:2 F#5:2 A5:4! | A5:2 B5:2 C#6:2 D6:10!"});
    t.parts.push_back({"chords", &PAD, 1.2, "D4+F#4+A4:8 G4+B4+D5:4 A4+C#5+E5:4 | D4+F#4+A4+D5:16"});
    t.parts.push_back({"bass", &BASS, 1.0, "D3:2 D3:2 D3:2 D3:2 G2:4 A2:4 | D2:16"});
    t.drums.push_back({Drum::KICK, 0.9, "X...X...X...X...X..............."});
    t.drums.push_back({Drum::SNARE, 0.7, "....X.......X.xxX..............."});
    t.drums.push_back({Drum::OPEN_HAT, 0.6, "................X..............."});
    return render(t, 17);
}

// C minor, a slow chromatic fall to the tonic.
Wave game_over(void)
{
    Track t{"game_over.wav", "", "C minor", 76, 1, {}, {}, 1.0};
    t.parts.push_back({"fall", &BRASS, 1.2, "Eb5:3! D5:3 Db5:3 C5:7!"});
    t.parts.push_back({"chords", &DARK_PAD, 1.4, "C4+Eb4+G4:9 C4+Eb4+Gb4:7"});
    t.parts.push_back({"bass", &SUB_BASS, 1.0, "C3:9 C2:7"});
    t.drums.push_back({Drum::KICK, 0.9, "X........X......"});
    t.drums.push_back({Drum::TOM, 0.7, "...x..x........."});
    return render(t, 18);
}

} // namespace

std::vector<Cue> render_effects(void)
{
    return {{menu_move(), -22},    {menu_choice(), -20}, {swing(), -18.5},   {blow(), -17},
            {knock_out(), -16},    {jump(), -20},        {landing(), -19},   {wave_arrives(), -18},
            {scroll_cue(), -19},   {pause(), -21},       {release(), -21},   {victory(), -18},
            {game_over(), -18}};
}

} // namespace compose
