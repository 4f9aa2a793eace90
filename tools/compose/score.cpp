// Reading the notation and rendering a track; see score.h.
#include "score.h"

#include "loudness.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace compose {
namespace {

struct Note {
    std::vector<int> pitches;   // MIDI numbers; none for a rest
    int steps;
    double velocity;
};

// Ends the program over a fault in a score, naming the part.
[[noreturn]] void bad_score(const std::string &where, const std::string &what)
{
    std::fprintf(stderr, "compose: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// MIDI number of a name such as "F#5" or "Bb3"; -1 when it is not one.
int pitch_of(const std::string &name)
{
    static const int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return -1;
    int p = SEMITONES[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b')
        p += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return -1;
    return 12 * (name[i] - '0' + 1) + p;
}

// One note, chord or rest of the notation.
Note parse_token(const std::string &token, const std::string &where)
{
    size_t colon = token.find(':');
    if (colon == std::string::npos)
        bad_score(where, "no length in \"" + token + "\"");
    Note n{{}, std::atoi(token.c_str() + colon + 1), token.back() == '!' ? 1.0 : 0.8};
    if (n.steps <= 0)
        bad_score(where, "bad length in \"" + token + "\"");
    std::string names = token.substr(0, colon);
    if (names == "r")
        return n;
    std::stringstream chord(names);
    for (std::string name; std::getline(chord, name, '+');) {
        int p = pitch_of(name);
        if (p < 0)
            bad_score(where, "bad note \"" + name + "\"");
        n.pitches.push_back(p);
    }
    return n;
}

// The notes of a part; checks the bar lines against the steps so far.
std::vector<Note> parse_notes(const std::string &text, const std::string &where)
{
    std::vector<Note> notes;
    std::stringstream in(text);
    int steps = 0;
    for (std::string token; in >> token;) {
        if (token == "|") {
            if (steps % 16 != 0)
                bad_score(where, "bar line after step " + std::to_string(steps));
            continue;
        }
        notes.push_back(parse_token(token, where));
        steps += notes.back().steps;
    }
    return notes;
}

// A part's notes played on its instrument (then its echo), the length of the track.
Wave render_part(const Part &part, const Track &track, size_t length)
{
    size_t step = step_samples(track.bpm);
    Wave w(length, 0.0f);
    size_t at = 0;
    for (const Note &n : parse_notes(part.notes, track.file + " " + part.name)) {
        // A breath between notes; a slow swell (a pad) runs on into the next chord.
        double held = n.steps * step * (part.instrument->attack >= 0.1 ? 1.0 : 0.9) / RATE;
        for (int p : n.pitches)
            add_note(w, at, held, note_hz(p), n.velocity / std::sqrt((double)n.pitches.size()), *part.instrument);
        at += n.steps * step;
    }
    if (at != (size_t)track.bars * 16 * step)
        bad_score(track.file + " " + part.name, "lasts " + std::to_string(at / step) + " steps, not " +
                                                     std::to_string(track.bars * 16));
    return w;
}

// A drum's hits, one character a step, the length of the track.
Wave render_drums(const DrumPart &d, const Track &track, size_t length, Noise &noise)
{
    Wave mix(length, 0.0f);
    size_t step = step_samples(track.bpm);
    size_t at = 0;
    for (char c : d.hits) {
        if (c == '|' || c == ' ')
            continue;
        double v = c == 'X' ? 1.0 : c == 'x' ? 0.75 : c == 'o' ? 0.4 : 0.0;
        if (c != '.' && v == 0.0)
            bad_score(track.file + " drums", std::string("bad hit '") + c + "'");
        if (v > 0)
            add_drum(mix, at * step, d.drum, v * d.volume, noise);
        at++;
    }
    if (at != (size_t)track.bars * 16)
        bad_score(track.file + " drums", "lasts " + std::to_string(at) + " steps");
    return mix;
}

// Seconds a loop is rendered past its end, for its last notes and echoes to ring out.
const double RING = 4.0;

// The samples of the track as heard: its bars, and its tail (a jingle) or its
// ringing on past the end (a loop, wrapped back later).
size_t rendered_length(const Track &track)
{
    return track.bars * 16 * step_samples(track.bpm) + (size_t)((track.loop ? RING : track.tail) * RATE);
}

// Every part and drum on its own, placed: what each adds to the mix.
std::vector<Stereo> render_voices(const Track &track, uint32_t seed)
{
    size_t length = rendered_length(track);
    std::vector<Stereo> voices;
    for (const Part &part : track.parts) {
        Wave dry = render_part(part, track, length);
        Stereo v{Wave(length, 0.0f), Wave(length, 0.0f)};
        add_panned(v, dry, part.volume, part.pan);
        if (part.echo_delay > 0)
            add_panned(v, echo_of(dry, part.echo_delay, part.echo_feedback), part.volume, -part.pan);
        voices.push_back(std::move(v));
    }
    Noise noise(seed);
    for (const DrumPart &d : track.drums) {
        Stereo v{Wave(length, 0.0f), Wave(length, 0.0f)};
        add_panned(v, render_drums(d, track, length, noise), 1.0, d.pan);
        voices.push_back(std::move(v));
    }
    return voices;
}

// Folds what a loop plays past its end back onto its start, and cuts it to length.
void wrap_tail(Wave &w, size_t length)
{
    for (size_t i = length; i < w.size(); i++)
        w[i % length] += w[i];
    w.resize(length);
}

} // namespace

std::string bars(const std::string &bar, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += bar;
    return s;
}

std::string comp(const std::vector<std::string> &chords, const std::string &rhythm)
{
    std::string out;
    for (const std::string &chord : chords) {
        std::vector<std::string> notes;
        std::stringstream in(chord);
        for (std::string note; std::getline(in, note, '+');)
            notes.push_back(note);
        std::string bar;
        for (size_t i = 0; i < rhythm.size(); i++) {
            if (rhythm[i] != '%') {
                bar += rhythm[i];
            } else if (i + 1 < rhythm.size() && std::isdigit((unsigned char)rhythm[i + 1])) {
                size_t n = (size_t)(rhythm[++i] - '0');
                bar += n < notes.size() ? notes[n] : "?";   // the score check names it
            } else {
                bar += chord;
            }
        }
        out += bar + " | ";
    }
    return out;
}

size_t step_samples(double bpm)
{
    return (size_t)std::lround(RATE * 60.0 / (bpm * 4));
}

Stereo render_stereo(const Track &track, uint32_t seed)
{
    size_t length = rendered_length(track);
    Stereo mix{Wave(length, 0.0f), Wave(length, 0.0f)};
    for (const Stereo &v : render_voices(track, seed))
        for (size_t i = 0; i < length; i++) {
            mix.left[i] += v.left[i];
            mix.right[i] += v.right[i];
        }
    if (track.loop) {
        wrap_tail(mix.left, track.bars * 16 * step_samples(track.bpm));
        wrap_tail(mix.right, track.bars * 16 * step_samples(track.bpm));
    }
    return mix;
}

Wave render(const Track &track, uint32_t seed)
{
    Stereo s = render_stereo(track, seed);
    for (size_t i = 0; i < s.left.size(); i++)
        s.left[i] = (s.left[i] + s.right[i]) * 0.5f;
    return s.left;
}

std::vector<double> part_loudness(const Track &track, uint32_t seed)
{
    std::vector<double> levels;
    for (const Stereo &v : render_voices(track, seed))
        levels.push_back(measure_loudness(interleave(v), 2, RATE).integrated);
    return levels;
}

} // namespace compose
