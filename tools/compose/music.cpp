// The scores. Each loop is a few sections whose bass and drums change while the
// tune comes round; harmony is written once a section, a chord a bar, and the
// chords, stabs and bass are played from it (comp). A loop's last notes ring on
// into its first bar (the renderer wraps them), so it comes round without a hole.
#include "music.h"

namespace compose {

//                         shape            attack decay sustain release open  closed vib  detune gain
const Instrument LEAD     {Shape::PULSE,    0.008, 0.25, 0.55,   0.10,   5200, 2200,  14,  0,     0.30};
// These continue LEAD's columns. They are declared extern in music.h, so code outside this file
// can play them too, and a change here reaches that code as well.
const Instrument BRASS    {Shape::SAW,      0.020, 0.30, 0.60,   0.08,   4200, 1500,  10,  7,     0.60};
const Instrument WHISTLE  {Shape::TRIANGLE, 0.030, 0.40, 0.70,   0.20,   3000, 2000,  22,  0,     0.55};
// PAD and DARK_PAD have the slowest attacks, 0.25 and 0.40, and play only the held chord-a-bar
// parts below.
const Instrument PAD      {Shape::SAW,      0.250, 1.00, 0.70,   0.40,   1800, 900,   0,   9,     0.25};
const Instrument DARK_PAD {Shape::SAW,      0.400, 1.50, 0.65,   0.50,   900,  500,   0,   11,    0.30};
const Instrument BASS     {Shape::SAW,      0.005, 0.18, 0.50,   0.05,   1400, 380,   0,   0,     0.50};
const Instrument SUB_BASS {Shape::TRIANGLE, 0.010, 0.40, 0.60,   0.10,   900,  500,   0,   0,     0.50};
// PLUCK and BELL are the only instruments with sustain 0.00; the menu's plucks, the street's stabs
// and the harbour's bells use them.
const Instrument PLUCK    {Shape::SQUARE,   0.003, 0.10, 0.00,   0.05,   3800, 900,   0,   0,     0.35};
const Instrument BELL     {Shape::TRIANGLE, 0.002, 0.35, 0.00,   0.30,   9000, 5000,  0,   5,     0.45};

namespace {

// The menu: A minor, 100 beats a minute, 32 bars (77 s). The tune (A, then its
// lift B) comes round twice: first over a light beat and held bass, then over
// the full beat, and the lift again with a driving bass and plucked chords.
Track menu_theme(void)
{
    // 32 bars of 4 beats at 100 beats a minute is 128 beats of 0.6 s each, or 76.8 s.
    Track t{"menu.ogg", "Menu theme", "A minor", 100, 32, {}, {}};
    t.loop = true;
    // Each bar's note lengths add up to 16, the same as the drums' 16-step patterns: the first bar
    // is 3+1+2+2+4+4. tune_a is 8 bars long.
    const std::string tune_a =
        "E5:3 D5:1 C5:2 B4:2 A4:4 C5:4 | F5:6 E5:2 C5:4 A4:4 | G4:3 A4:1 C5:4 E5:4 G5:4 | "
        "F5:2 E5:2 D5:4 B4:8 | E5:3 D5:1 C5:2 B4:2 A4:4 E5:4 | A5:6 G5:2 F5:4 C5:4 | "
        "B4:3 C5:1 D5:4 G#4:4 B4:4 | E5:12 r:4 | ";
    // This is also 8 bars; the melody plays A, B, A, B to fill the 32 bars.
    const std::string tune_b =
        "C5:2 F5:2 A5:4! G5:2 F5:2 E5:4 | D5:2 G5:2 B5:4! A5:2 G5:2 D5:4 | E5:4 G5:4 B5:6 A5:2 | "
        "A5:8! E5:4 C5:4 | F5:3 E5:1 F5:2 A5:2 C6:4! A5:4 | B5:3 A5:1 G5:2 D5:2 B4:4 D5:4 | "
        "E5:3 F5:1 E5:2 D5:2 B4:4 G#4:4 | E4:4 G#4:2 B4:2 E5:4 r:4 | ";
    Part melody{"melody", &LEAD, 1.0, tune_a + tune_b + tune_a + tune_b, -0.2};
    // 60 / 100 s is one beat, so three quarters of a beat is 0.45 s.
    melody.echo_delay = 60.0 / 100 * 0.75;   // a dotted eighth
    melody.echo_feedback = 0.3;
    t.parts.push_back(melody);
    const std::vector<std::string> chords_a = {"A3+C4+E4", "F3+A3+C4", "G3+C4+E4",  "G3+B3+D4",
                                               "A3+C4+E4", "F3+A3+C4", "G#3+B3+E4", "G#3+B3+E4"};
    const std::vector<std::string> chords_b = {"F3+A3+C4", "G3+B3+D4", "G3+B3+E4",  "A3+C4+E4",
                                               "F3+A3+C4", "G3+B3+D4", "G#3+B3+E4", "G#3+B3+E4"};
    const std::vector<std::string> roots_a = {"A2+A3", "F2+F3", "C3+C4", "G2+G3", "A2+A3", "F2+F3", "E2+E3", "E2+E3"};
    const std::vector<std::string> roots_b = {"F2+F3", "G2+G3", "E2+E3", "A2+A3", "F2+F3", "G2+G3", "E2+E3", "E2+E3"};
    // Each chord is held for a full 16-unit bar. Every comp pattern in this file also adds up to
    // 16, so the parts stay bar for bar with the melody.
    t.parts.push_back({"chords", &PAD, 1.9, comp(chords_a, "%:16") + comp(chords_b, "%:16") +
                                                comp(chords_a, "%:16") + comp(chords_b, "%:16"), 0.35});
    // The plucks rest through bars 1 to 16 (r:16), then play off-beat chords: three a bar in the
    // third section and four in the fourth.
    t.parts.push_back({"plucks", &PLUCK, 1.3, comp(chords_a, "r:16") + comp(chords_b, "r:16") +
                                                  comp(chords_a, "r:2 %:2 r:4 r:2 %:2 r:2 %:2") +
                                                  comp(chords_b, "r:2 %:2 r:2 %:2 r:2 %:2 r:2 %:2"), -0.45});
    // These patterns use only %0 and %1, matching the two notes in each roots entry.
    const std::string held = "%0:8 %0:6 %1:2", walking = "%0:3 %0:3 %0:2 %1:4 %0:4",
                      driving = "%0:2 %0:2 %1:2 %0:2 %0:2 %0:2 %1:2 %0:2";
    // Notes per bar rise from 3 (held) to 5 (walking) to 8 (driving) across the four sections.
    t.parts.push_back({"bass", &BASS, 0.8, comp(roots_a, held) + comp(roots_b, walking) + comp(roots_a, walking) +
                                               comp(roots_b, driving)});
    const std::string fill = "....X.....x.XxXX";
    // Every drum line here adds up to the track's 32 bars (8 + 16 + 8 for this one), so changing
    // one section means keeping that total.
    t.drums.push_back({Drum::KICK, 0.9, bars("X.......X.......", 8) + bars("X.....x...x.....", 16) +
                                            bars("X...X...X...X...", 8)});
    // The snare is silent for 8 bars. fill takes the last bar of each 16-bar half (7 + fill, then
    // 7 + fill), and the second fill leads back into bar 1 as the loop comes round.
    t.drums.push_back({Drum::SNARE, 0.35, bars("................", 8) + bars("........X.......", 7) +
                                              fill + bars("........X.......", 8) +
                                              bars("....X.......X...", 7) + fill, 0.1});
    // This is 24 + 8 bars; the last 8 line up with the bass's driving section.
    t.drums.push_back({Drum::HAT, 0.6, bars("x.o.x.o.x.o.x.o.", 24) + bars("xoxoxoxoxoxoxoxo", 8), 0.4});
    t.drums.push_back({Drum::OPEN_HAT, 0.4, bars("................", 24) + bars("..............x.", 8),
                       0.4});
    return t;
}

// The street by day: D major, 132 beats a minute, 40 bars (73 s). A bright
// riff (A) and a bridge (B) in turn: a syncopated groove, a half-time bridge
// over held chords, the riff again driven harder, the bridge broken down to
// claps, and the driven riff to come round.
Track street_theme(void)
{
    // 40 bars × 4 beats × 60 / 132 s comes to 72.7 s.
    Track t{"street.ogg", "Street by day", "D major", 132, 40, {}, {}};
    t.loop = true;
    // riff is 6 bars long; each tune_a variant adds 2 bars of its own to make 8.
    const std::string riff =
        "D5:2 F#5:2 A5:3 F#5:1 B5:2 A5:2 F#5:2 E5:2 | D5:3 E5:1 F#5:2 E5:2 D5:2 B4:2 A4:4 | "
        "B4:2 D5:2 G5:3 F#5:1 G5:2 B5:2 A5:2 G5:2 | A5:6! G5:2 F#5:2 E5:2 C#5:4 | "
        "B4:2 D5:2 F#5:3 E5:1 F#5:2 B5:2 A5:2 F#5:2 | G5:3 F#5:1 E5:2 D5:2 B4:4 D5:4 | ";
    // tune_a closes on a held A5 followed by a rising A4, C#5, E5; tune_a2 below replaces these
    // two bars.
    const std::string tune_a = riff + "E5:2 F#5:2 G5:2 A5:2 C#6:4! B5:2 A5:2 | A5:8 r:2 A4:2 C#5:2 E5:2 | ";
    const std::string tune_b =
        "B5:4! A5:2 G5:2 D5:4 B4:4 | C#5:2 E5:2 A5:4 G5:2 F#5:2 E5:4 | "
        "F#5:3 E5:1 C#5:2 A4:2 C#5:4 F#5:4 | D5:2 F#5:2 B5:8! A5:2 F#5:2 | "
        "G5:2 B5:2 D6:4! B5:2 G5:2 D5:4 | E5:2 A5:2 C#6:4 B5:2 A5:2 E5:4 | "
        "G5:3 F#5:1 E5:2 D5:2 B4:4 G5:4 | A5:4 E5:2 C#5:2 A4:4 E5:4 | ";
    const std::string tune_a2 = riff + "E5:2 F#5:2 G5:2 A5:2 B5:2 A5:2 G5:2 E5:2 | F#5:4 E5:2 C#5:2 A4:4 C#5:4 | ";
    // The sections run A, B, A2, B, A2, five of 8 bars each for the 40 bars. The stabs, chords and
    // bass follow the same order with chords_a and chords_b.
    Part melody{"melody", &BRASS, 1.3, tune_a + tune_b + tune_a2 + tune_b + tune_a2, -0.15};
    // At 132 beats a minute, 0.75 × 60 / 132 gives 0.34 s.
    melody.echo_delay = 60.0 / 132 * 0.75;
    melody.echo_feedback = 0.25;
    t.parts.push_back(melody);
    const std::vector<std::string> chords_a = {"D4+F#4+A4", "D4+F#4+A4", "B3+D4+G4", "C#4+E4+A4",
                                               "B3+D4+F#4", "B3+D4+G4",  "C#4+E4+A4", "C#4+E4+A4"};
    const std::vector<std::string> chords_b = {"B3+D4+G4", "C#4+E4+A4", "A3+C#4+F#4", "B3+D4+F#4",
                                               "B3+D4+G4", "C#4+E4+A4", "G3+B3+E4",   "C#4+E4+A4"};
    const std::vector<std::string> roots_a = {"D2+D3", "D2+D3", "G2+G3", "A2+A3", "B2+B3", "G2+G3", "A2+A3", "A2+A3"};
    const std::vector<std::string> roots_b = {"G2+G3", "A2+A3", "F#2+F#3", "B2+B3", "G2+G3", "A2+A3", "E2+E3", "A2+A3"};
    const std::string off_beats = "r:2 %:2 r:2 %:2 r:2 %:2 r:2 %:2";
    // The stabs play off-beats in every section but the second. There, three chords fill the first
    // half of each bar and the rest is left silent for the half-time bridge.
    t.parts.push_back({"stabs", &PLUCK, 1.6, comp(chords_a, off_beats) + comp(chords_b, "%:3 %:3 %:2 r:8") +
                                                 comp(chords_a, off_beats) + comp(chords_b, off_beats) +
                                                 comp(chords_a, off_beats), 0.4});
    t.parts.push_back({"chords", &PAD, 1.8, comp(chords_a, "%:16") + comp(chords_b, "%:16") +
                                                comp(chords_a, "%:16") + comp(chords_b, "%:16") +
                                                comp(chords_a, "%:16"), -0.4});
    // groove, half and drive each add up to 16; drive alternates %0 and %1 every 2 units.
    const std::string groove = "%0:2 %0:2 %1:2 %0:1 %0:1 r:2 %0:2 %0:2 %1:2", half = "%0:6 %0:2 %1:4 %0:4",
                      drive = "%0:2 %1:2 %0:2 %1:2 %0:2 %1:2 %0:2 %1:2";
    t.parts.push_back({"bass", &BASS, 0.7, comp(roots_a, groove) + comp(roots_b, half) + comp(roots_a, drive) +
                                               comp(roots_b, groove) + comp(roots_a, drive)});
    const std::string fill = "....X...X.X.XXXX";
    const std::string groove_kick = "X.....x.X.x.....", drive_kick = "X...X...X...X...";
    // The kick drops out in bars 25 to 32, the fourth section, which is the only place the clap
    // line plays.
    t.drums.push_back({Drum::KICK, 0.9, bars(groove_kick, 8) + bars("X.........x.....", 8) +
                                            bars(drive_kick, 8) + bars("................", 8) +
                                            bars(drive_kick, 8)});
    // There are five sections of 7 bars plus fill; in the fourth, only the fill plays, leading out
    // of the breakdown.
    t.drums.push_back({Drum::SNARE, 0.4, bars("....X.......X...", 7) + fill + bars("........X.......", 7) +
                                             fill + bars("....X.......X...", 7) + fill +
                                             bars("................", 7) + fill +
                                             bars("....X.......X...", 7) + fill, 0.1});
    t.drums.push_back({Drum::CLAP, 0.6, bars("................", 24) + bars("....X.......X...", 8) +
                                            bars("................", 8), -0.2});
    t.drums.push_back({Drum::HAT, 0.55, bars("xoxoxoxoxoxoxoxo", 8) + bars("x.x.x.x.x.x.x.x.", 8) +
                                            bars("xxoxxxoxxxoxxxox", 8) + bars("xoxoxoxoxoxoxoxo", 8) +
                                            bars("xxoxxxoxxxoxxxox", 8), 0.45});
    t.drums.push_back({Drum::OPEN_HAT, 0.4, bars("..............x.", 8) + bars("................", 8) +
                                                bars("..x...x...x...x.", 8) + bars("................", 8) +
                                                bars("..x...x...x...x.", 8), 0.45});
    return t;
}

// The harbour by night: C minor, 88 beats a minute, 24 bars (65 s). A lonely
// whistle with its echo over a dark pad and cold bells; a sparse, shuffling
// beat, a bridge where the bass walks, and the tune again over a busier beat.
Track harbour_theme(void)
{
    // 24 bars × 4 beats × 60 / 88 s comes to 65.5 s.
    Track t{"harbour.ogg", "Harbour by night", "C minor", 88, 24, {}, {}};
    t.loop = true;
    // Bars 1, 3 and 5 open with a 4-unit rest, yet each still adds up to 16 (4+4+3+1+4).
    const std::string tune_a =
        "r:4 G4:4 C5:3 D5:1 Eb5:4 | D5:6 C5:2 G4:8 | r:4 Ab4:4 C5:3 Eb5:1 G5:4 | F5:6 Eb5:2 D5:4 Bb4:4 | "
        "r:4 G4:4 C5:3 D5:1 Eb5:4 | G5:6 F5:2 Eb5:4 D5:4 | C5:6 Eb5:2 Ab5:4 G5:4 | B4:8 D5:6 G4:2 | ";
    const std::string tune_b =
        "r:2 F4:2 Ab4:2 C5:2 F5:6! Eb5:2 | Db5:4 C5:4 Ab4:8 | r:2 G4:2 C5:2 Eb5:2 G5:6! F5:2 | "
        "Eb5:4 D5:4 C5:8 | Ab5:6 G5:2 F5:4 Eb5:4 | D5:6 Eb5:2 F5:4 Bb4:4 | B4:4 C5:2 D5:2 F5:4 Eb5:2 D5:2 | "
        "B4:8 G4:4 D5:4 | ";
    // The sections run A, B, A for the 24 bars; the chords, bells and bass follow chords_a,
    // chords_b, chords_a.
    Part whistle{"melody", &WHISTLE, 1.0, tune_a + tune_b + tune_a, -0.25};
    // 0.75 × 60 / 88 gives 0.51 s, paired with the highest echo_feedback of the three tracks.
    whistle.echo_delay = 60.0 / 88 * 0.75;   // a dotted eighth
    whistle.echo_feedback = 0.35;
    t.parts.push_back(whistle);
    const std::vector<std::string> chords_a = {"C4+Eb4+G4", "C4+Eb4+G4", "Ab3+C4+Eb4", "Bb3+D4+F4",
                                               "C4+Eb4+G4", "C4+Eb4+G4", "Ab3+C4+Eb4", "G3+B3+D4"};
    const std::vector<std::string> chords_b = {"F3+Ab3+C4",  "F3+Ab3+C4", "C4+Eb4+G4", "C4+Eb4+G4",
                                               "Ab3+C4+Eb4", "Bb3+D4+F4", "G3+B3+D4",  "G3+B3+D4"};
    // bells_a and bells_b are chords_a and chords_b raised two octaves, note for note, so a change
    // of harmony must be made in both.
    const std::vector<std::string> bells_a = {"C6+Eb6+G6", "C6+Eb6+G6", "Ab5+C6+Eb6", "Bb5+D6+F6",
                                              "C6+Eb6+G6", "C6+Eb6+G6", "Ab5+C6+Eb6", "G5+B5+D6"};
    const std::vector<std::string> bells_b = {"F5+Ab5+C6",  "F5+Ab5+C6", "C6+Eb6+G6", "C6+Eb6+G6",
                                              "Ab5+C6+Eb6", "Bb5+D6+F6", "G5+B5+D6",  "G5+B5+D6"};
    // Unlike the octave pairs of the other tracks, each entry here pairs a note with the fifth of
    // its chord (C3+G2, Ab2+Eb3).
    const std::vector<std::string> roots_a = {"C3+G2", "C3+G2", "Ab2+Eb3", "Bb2+F2", "C3+G2", "C3+G2", "Ab2+Eb3", "G2+D3"};
    const std::vector<std::string> roots_b = {"F2+C3", "F2+C3", "C3+G2", "C3+G2", "Ab2+Eb3", "Bb2+F2", "G2+D3", "G2+D3"};
    t.parts.push_back({"chords", &DARK_PAD, 2.0, comp(chords_a, "%:16") + comp(chords_b, "%:16") +
                                                     comp(chords_a, "%:16"), 0.3});
    // arpeggio reaches %2, so every bells entry needs three notes, and each one has them.
    const std::string arpeggio = "%0:2 %1:2 %2:2 %1:2 %0:2 %1:2 %2:2 %1:2", sparse = "%0:4 r:4 %2:4 r:4";
    // The bells play sparsely through the first A, then in arpeggios through B and the returning
    // A.
    t.parts.push_back({"bells", &BELL, 1.6, comp(bells_a, sparse) + comp(bells_b, arpeggio) + comp(bells_a, arpeggio),
                       0.5});
    const std::string slow = "%0:4 r:2 %0:2 %0:4 %1:4", walk = "%0:4 %1:4 %0:4 %1:4",
                      pulse = "%0:2 %0:2 r:2 %0:2 %0:2 %1:2 r:2 %1:2";
    // There is one pattern per 8-bar section (slow, walk, pulse), each adding up to 16.
    t.parts.push_back({"bass", &SUB_BASS, 1.0, comp(roots_a, slow) + comp(roots_b, walk) + comp(roots_a, pulse)});
    const std::string fill = "........o...o.o.";
    // This is 16 + 8 bars; the kick changes only for the final A.
    t.drums.push_back({Drum::KICK, 0.85, bars("X.........x.....", 16) + bars("X.....x...x.....", 8)});
    // The fills fall in bars 8, 16 and 24, the end of each 8-bar section.
    t.drums.push_back({Drum::SNARE, 0.8, bars("........o.......", 7) + fill + bars("........o.......", 7) +
                                             fill + bars("....o.......o...", 7) + fill, 0.1});
    t.drums.push_back({Drum::HAT, 0.6, bars("x..ox..ox..ox.o.", 16) + bars("x.oxx.oxx.oxx.ox", 8), 0.45});
    t.drums.push_back({Drum::OPEN_HAT, 0.35, bars("................", 8) + bars("......x.......x.", 16),
                       0.45});
    // The toms play only in bars 8 and 16, the last bars of the first A and of B; the final
    // section has none.
    t.drums.push_back({Drum::TOM, 0.6, bars("................", 7) + "............x.o." +
                                           bars("................", 7) + "........x.o....." +
                                           bars("................", 8), -0.3});
    return t;
}

} // namespace

std::vector<Track> music_tracks(void)
{
    // This order sets each track's render seed (100 + index) and Ogg serial (index + 1) in
    // main.cpp, and it must match MUSIC_FILES from entry 1 on, or compose exits with failure.
    return {menu_theme(), street_theme(), harbour_theme()};
}

} // namespace compose
