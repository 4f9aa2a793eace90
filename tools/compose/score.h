// The written music: a track is parts of notes and drum hits in a small text
// notation, and this renders it to samples.
//
// Notes: tokens split by blanks, each NOTE:STEPS, a step being a sixteenth.
//   A note is a letter, an optional # or b, an octave (C4 is middle C): "F#5:2".
//   A chord joins notes with +: "A3+C4+E4:16". A rest is r: "r:4".
//   A trailing ! accents the note: "D5:4!". "|" marks a bar line and is checked.
// Drums: one character per step: X accent, x hit, o soft, . nothing; "|" ignored.
#ifndef COMPOSE_SCORE_H
#define COMPOSE_SCORE_H

#include <string>
#include <vector>

#include "synth.h"

namespace compose {

struct Part {
    const char *name;
    const Instrument *instrument;
    double volume;
    std::string notes;
    double pan = 0;                             // -1 left, 0 centre, 1 right
    double echo_delay = 0, echo_feedback = 0;   // seconds, 0-1; 0: dry. The echo answers from the other side.
};

struct DrumPart {
    Drum drum;
    double volume;
    std::string hits;
    double pan = 0;
};

struct Track {
    std::string file;    // e.g. "menu.ogg"
    std::string title;   // for the picture
    std::string key;     // e.g. "A minor"
    double bpm;
    int bars;
    std::vector<Part> parts;
    std::vector<DrumPart> drums;
    double tail = 0;    // seconds after the last bar (a jingle rings out; a loop has none)
    bool loop = false;  // what rings on past a loop's end is wrapped onto its start
};

// The same drum bar n times: bars("X...", 3) == "X...X...X...".
std::string bars(const std::string &bar, int n);

// A part built from harmony: rhythm played once a bar over each chord of
// chords. In rhythm "%" stands for the whole chord and "%0", "%1", ... for its
// first, second, ... note: comp({"D2+D3"}, "%0:8 %1:8") == "D2:8 D3:8 | ".
std::string comp(const std::vector<std::string> &chords, const std::string &rhythm);

// Samples of one step at a tempo (whole samples, so a loop has an exact length).
size_t step_samples(double bpm);

// Renders every part and drum of the track in stereo, each at its place, mixed
// and not yet scaled. A loop comes out exactly its bars long, with its ringing
// past the end wrapped onto its start, so it comes round without a hole. A part
// whose length is not the track's, a bad token or a bar line off the bar ends
// the program with a message naming the part.
Stereo render_stereo(const Track &track, uint32_t seed);

// The same in one channel (the jingles among the effects).
Wave render(const Track &track, uint32_t seed);

// The loudness (LUFS) of each part and drum of the track on its own, in the
// order of its parts then its drums: how the parts sit against each other.
std::vector<double> part_loudness(const Track &track, uint32_t seed);

} // namespace compose

#endif
