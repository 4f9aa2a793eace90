// The scores. Every loop ends with its last beat thinning out, so that the
// sound is near silence where it starts again: a loop has no click.
#include "music.h"

namespace compose {

//                         shape            attack decay sustain release open  closed vib  detune gain
const Instrument LEAD     {Shape::PULSE,    0.008, 0.25, 0.55,   0.10,   5200, 2200,  14,  0,     0.30};
const Instrument BRASS    {Shape::SAW,      0.020, 0.30, 0.60,   0.08,   4200, 1500,  10,  7,     0.60};
const Instrument WHISTLE  {Shape::TRIANGLE, 0.030, 0.40, 0.70,   0.20,   3000, 2000,  22,  0,     0.55};
const Instrument PAD      {Shape::SAW,      0.250, 1.00, 0.70,   0.40,   1800, 900,   0,   9,     0.25};
const Instrument DARK_PAD {Shape::SAW,      0.400, 1.50, 0.65,   0.50,   900,  500,   0,   11,    0.30};
const Instrument BASS     {Shape::SAW,      0.005, 0.18, 0.50,   0.05,   1400, 380,   0,   0,     0.50};
const Instrument SUB_BASS {Shape::TRIANGLE, 0.010, 0.40, 0.60,   0.10,   900,  500,   0,   0,     0.50};
const Instrument PLUCK    {Shape::SQUARE,   0.003, 0.10, 0.00,   0.05,   3800, 900,   0,   0,     0.35};

namespace {

// The menu: A minor, 100 beats a minute, 16 bars. A calm pulse that builds to
// a lift in the second half and leans on E major to come round again.
Track menu_theme(void)
{
    Track t{"menu.ogg", "Menu theme", "A minor", 100, 16, {}, {}};
    t.parts.push_back({"melody", &LEAD, 1.0,
        "E5:3 D5:1 C5:2 B4:2 A4:4 C5:4 | F5:6 E5:2 C5:4 A4:4 | G4:3 A4:1 C5:4 E5:4 G5:4 | "
        "F5:2 E5:2 D5:4 B4:8 | E5:3 D5:1 C5:2 B4:2 A4:4 E5:4 | A5:6 G5:2 F5:4 C5:4 | "
        "B4:3 C5:1 D5:4 G#4:4 B4:4 | E5:12 r:4 | "
        "C5:2 F5:2 A5:4! G5:2 F5:2 E5:4 | D5:2 G5:2 B5:4! A5:2 G5:2 D5:4 | E5:4 G5:4 B5:6 A5:2 | "
        "A5:8! E5:4 C5:4 | F5:3 E5:1 F5:2 A5:2 C6:4! A5:4 | B5:3 A5:1 G5:2 D5:2 B4:4 D5:4 | "
        "E5:3 F5:1 E5:2 D5:2 B4:4 G#4:4 | E4:4 G#4:2 B4:2 E5:4 r:4"});
    t.parts.push_back({"chords", &PAD, 1.0,
        "A3+C4+E4:16 | F3+A3+C4:16 | G3+C4+E4:16 | G3+B3+D4:16 | A3+C4+E4:16 | F3+A3+C4:16 | "
        "G#3+B3+E4:16 | G#3+B3+E4:16 | F3+A3+C4:16 | G3+B3+D4:16 | G3+B3+E4:16 | A3+C4+E4:16 | "
        "F3+A3+C4:16 | G3+B3+D4:16 | G#3+B3+E4:16 | G#3+B3+E4:10 r:6"});
    t.parts.push_back({"bass", &BASS, 0.8,
        "A2:3 A2:3 A2:2 A3:4 A2:4 | F2:3 F2:3 F2:2 F3:4 F2:4 | C3:3 C3:3 C3:2 C4:4 C3:4 | "
        "G2:3 G2:3 G2:2 G3:4 G2:4 | A2:3 A2:3 A2:2 A3:4 A2:4 | F2:3 F2:3 F2:2 F3:4 F2:4 | "
        "E2:3 E2:3 E2:2 E3:4 E2:4 | E2:3 E2:3 E2:2 E3:4 B2:4 | "
        "F2:3 F2:3 F2:2 F3:4 F2:4 | G2:3 G2:3 G2:2 G3:4 G2:4 | E2:3 E2:3 E2:2 E3:4 E2:4 | "
        "A2:3 A2:3 A2:2 A3:4 A2:4 | F2:3 F2:3 F2:2 F3:4 F2:4 | G2:3 G2:3 G2:2 G3:4 G2:4 | "
        "E2:3 E2:3 E2:2 E3:4 E2:4 | E2:3 E2:3 E2:2 B2:4 r:4"});
    t.drums.push_back({Drum::KICK, 0.9, bars("X.....x...x.....", 15) + "X.....x........."});
    t.drums.push_back({Drum::SNARE, 0.7, bars("........X.......", 15) + "........X...x..."});
    t.drums.push_back({Drum::HAT, 0.6, bars("x.o.x.o.x.o.x.o.", 15) + "x.o.x.o.x.o....."});
    return t;
}

// The street by day: D major, 132 beats a minute, 24 bars. A bright riff over
// a syncopated bass and off-beat stabs; a bridge, then the riff again.
Track street_theme(void)
{
    Track t{"street.ogg", "Street by day", "D major", 132, 24, {}, {}};
    const std::string riff =
        "D5:2 F#5:2 A5:3 F#5:1 B5:2 A5:2 F#5:2 E5:2 | D5:3 E5:1 F#5:2 E5:2 D5:2 B4:2 A4:4 | "
        "B4:2 D5:2 G5:3 F#5:1 G5:2 B5:2 A5:2 G5:2 | A5:6! G5:2 F#5:2 E5:2 C#5:4 | "
        "B4:2 D5:2 F#5:3 E5:1 F#5:2 B5:2 A5:2 F#5:2 | G5:3 F#5:1 E5:2 D5:2 B4:4 D5:4 | ";
    t.parts.push_back({"melody", &BRASS, 1.3,
        riff + "E5:2 F#5:2 G5:2 A5:2 C#6:4! B5:2 A5:2 | A5:8 r:2 A4:2 C#5:2 E5:2 | "
        "B5:4! A5:2 G5:2 D5:4 B4:4 | C#5:2 E5:2 A5:4 G5:2 F#5:2 E5:4 | "
        "F#5:3 E5:1 C#5:2 A4:2 C#5:4 F#5:4 | D5:2 F#5:2 B5:8! A5:2 F#5:2 | "
        "G5:2 B5:2 D6:4! B5:2 G5:2 D5:4 | E5:2 A5:2 C#6:4 B5:2 A5:2 E5:4 | "
        "G5:3 F#5:1 E5:2 D5:2 B4:4 G5:4 | A5:4 E5:2 C#5:2 A4:4 r:4 | " +
        riff + "E5:2 F#5:2 G5:2 A5:2 B5:2 A5:2 G5:2 E5:2 | F#5:4 E5:2 C#5:2 A4:4 r:4"});
    const std::string stabs_a =
        "r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 | "
        "r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 r:2 D4+F#4+A4:2 | "
        "r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 | "
        "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 | "
        "r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 | "
        "r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 | "
        "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 | ";
    t.parts.push_back({"stabs", &PLUCK, 1.0,
        stabs_a + "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 | "
        "r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 | "
        "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 | "
        "r:2 A3+C#4+F#4:2 r:2 A3+C#4+F#4:2 r:2 A3+C#4+F#4:2 r:2 A3+C#4+F#4:2 | "
        "r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 r:2 B3+D4+F#4:2 | "
        "r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 r:2 B3+D4+G4:2 | "
        "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 | "
        "r:2 G3+B3+E4:2 r:2 G3+B3+E4:2 r:2 G3+B3+E4:2 r:2 G3+B3+E4:2 | "
        "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:4 | " +
        stabs_a + "r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:2 C#4+E4+A4:2 r:4"});
    const std::string bass_a =
        "D2:2 D2:2 D3:2 D2:1 D2:1 r:2 D2:2 A2:2 D3:2 | D2:2 D2:2 D3:2 D2:1 D2:1 r:2 D2:2 A2:2 D3:2 | "
        "G2:2 G2:2 G3:2 G2:1 G2:1 r:2 G2:2 D3:2 G3:2 | A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 E3:2 A3:2 | "
        "B2:2 B2:2 B3:2 B2:1 B2:1 r:2 B2:2 F#3:2 B3:2 | G2:2 G2:2 G3:2 G2:1 G2:1 r:2 G2:2 D3:2 G3:2 | "
        "A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 E3:2 A3:2 | ";
    t.parts.push_back({"bass", &BASS, 0.7,
        bass_a + "A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 E3:2 A3:2 | "
        "G2:2 G2:2 G3:2 G2:1 G2:1 r:2 G2:2 D3:2 G3:2 | A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 E3:2 A3:2 | "
        "F#2:2 F#2:2 F#3:2 F#2:1 F#2:1 r:2 F#2:2 C#3:2 F#3:2 | B2:2 B2:2 B3:2 B2:1 B2:1 r:2 B2:2 F#3:2 B3:2 | "
        "G2:2 G2:2 G3:2 G2:1 G2:1 r:2 G2:2 D3:2 G3:2 | A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 E3:2 A3:2 | "
        "E2:2 E2:2 E3:2 E2:1 E2:1 r:2 E2:2 B2:2 E3:2 | A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 r:4 | " +
        bass_a + "A2:2 A2:2 A3:2 A2:1 A2:1 r:2 A2:2 r:4"});
    const std::string ending_kick = "X.......X.......", ending_snare = "....X...X.X.X...";
    t.drums.push_back({Drum::KICK, 0.9, bars("X.....x.X.x.....", 15) + ending_kick +
                                            bars("X.....x.X.x.....", 7) + ending_kick});
    t.drums.push_back({Drum::SNARE, 0.7, bars("....X.......X...", 15) + ending_snare +
                                             bars("....X.......X...", 7) + ending_snare});
    t.drums.push_back({Drum::HAT, 0.55, bars("xoxoxoxoxoxoxoxo", 15) + "xoxoxoxoxoxo...." +
                                            bars("xoxoxoxoxoxoxoxo", 7) + "xoxoxoxoxoxo...."});
    t.drums.push_back({Drum::OPEN_HAT, 0.4, bars("..............x.", 7) + "................" +
                                                bars("................", 16)});
    return t;
}

// The harbour by night: C minor, 88 beats a minute, 16 bars. A lonely whistle
// with an echo over a dark pad, a slow bass and a sparse, shuffling beat.
Track harbour_theme(void)
{
    Track t{"harbour.ogg", "Harbour by night", "C minor", 88, 16, {}, {}};
    Part whistle{"melody", &WHISTLE, 1.0,
        "r:4 G4:4 C5:3 D5:1 Eb5:4 | D5:6 C5:2 G4:8 | r:4 Ab4:4 C5:3 Eb5:1 G5:4 | F5:6 Eb5:2 D5:4 Bb4:4 | "
        "r:4 G4:4 C5:3 D5:1 Eb5:4 | G5:6 F5:2 Eb5:4 D5:4 | C5:6 Eb5:2 Ab5:4 G5:4 | B4:8 D5:4 r:4 | "
        "r:2 F4:2 Ab4:2 C5:2 F5:6! Eb5:2 | Db5:4 C5:4 Ab4:8 | r:2 G4:2 C5:2 Eb5:2 G5:6! F5:2 | "
        "Eb5:4 D5:4 C5:8 | Ab5:6 G5:2 F5:4 Eb5:4 | D5:6 Eb5:2 F5:4 Bb4:4 | B4:4 C5:2 D5:2 F5:4 Eb5:2 D5:2 | "
        "B4:8 G4:4 r:4"};
    whistle.echo_delay = 60.0 / 88 * 0.75;   // a dotted eighth
    whistle.echo_feedback = 0.35;
    t.parts.push_back(whistle);
    t.parts.push_back({"chords", &DARK_PAD, 1.0,
        "C4+Eb4+G4:16 | C4+Eb4+G4:16 | Ab3+C4+Eb4:16 | Bb3+D4+F4:16 | C4+Eb4+G4:16 | C4+Eb4+G4:16 | "
        "Ab3+C4+Eb4:16 | G3+B3+D4:16 | F3+Ab3+C4:16 | F3+Ab3+C4:16 | C4+Eb4+G4:16 | C4+Eb4+G4:16 | "
        "Ab3+C4+Eb4:16 | Bb3+D4+F4:16 | G3+B3+D4:16 | G3+B3+D4:10 r:6"});
    t.parts.push_back({"bass", &SUB_BASS, 1.0,
        "C3:4 r:2 C3:2 C3:4 G2:4 | C3:4 r:2 C3:2 C3:4 G2:4 | Ab2:4 r:2 Ab2:2 Ab2:4 Eb3:4 | "
        "Bb2:4 r:2 Bb2:2 Bb2:4 F2:4 | C3:4 r:2 C3:2 C3:4 G2:4 | C3:4 r:2 C3:2 C3:4 G2:4 | "
        "Ab2:4 r:2 Ab2:2 Ab2:4 Eb3:4 | G2:4 r:2 G2:2 G2:4 D3:4 | F2:4 r:2 F2:2 F2:4 C3:4 | "
        "F2:4 r:2 F2:2 F2:4 C3:4 | C3:4 r:2 C3:2 C3:4 G2:4 | C3:4 r:2 C3:2 C3:4 G2:4 | "
        "Ab2:4 r:2 Ab2:2 Ab2:4 Eb3:4 | Bb2:4 r:2 Bb2:2 Bb2:4 F2:4 | G2:4 r:2 G2:2 G2:4 D3:4 | "
        "G2:4 r:2 G2:2 G2:4 r:4"});
    t.drums.push_back({Drum::KICK, 0.85, bars("X.........x.....", 16)});
    t.drums.push_back({Drum::SNARE, 0.8, bars("........o.......", 7) + "........o...o.o." +
                                             bars("........o.......", 8)});
    t.drums.push_back({Drum::HAT, 0.5, bars("x..ox..ox..ox.o.", 15) + "x..ox..ox......."});
    t.drums.push_back({Drum::TOM, 0.6, bars("................", 7) + "............x.o." +
                                           bars("................", 7) + "........x.o....."});
    return t;
}

} // namespace

std::vector<Track> music_tracks(void)
{
    return {menu_theme(), street_theme(), harbour_theme()};
}

} // namespace compose
