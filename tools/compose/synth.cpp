// The instruments; see synth.h.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace compose {
namespace {

const double PI = 3.14159265358979323846;

// Removes most of the aliasing at a naive waveform's jump (t: phase 0-1, dt: step).
double poly_blep(double t, double dt)
{
    // Just after the jump (t below one sample), the correction rises from -1 at t = 0 to 0 one
    // sample later.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the jump, the correction rises from 0 to +1 at t = 1. Together the two halves
    // smooth a downward step of 2 over two samples.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One sample of a waveform at phase (0-1) advancing dt a sample.
double oscillator(Shape shape, double phase, double dt)
{
    switch (shape) {
    case Shape::SINE:
        return std::sin(2 * PI * phase);
    case Shape::TRIANGLE:   // from zero upwards, as the sine
        return 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5);
    case Shape::SAW:
        // The naive saw falls from +1 to -1 as the phase wraps, and subtracting the correction
        // rounds off that fall.
        return 2.0 * phase - 1.0 - poly_blep(phase, dt);
    case Shape::SQUARE:
    case Shape::PULSE: {
        // The second correction is taken at the phase shifted by width, so it lands on the falling
        // edge at phase = width. For a 0.25 pulse the average is 2 * 0.25 - 1 = -0.5.
        double width = shape == Shape::SQUARE ? 0.5 : 0.25;
        double v = phase < width ? 1.0 : -1.0;
        v += poly_blep(phase, dt);
        v -= poly_blep(std::fmod(phase + 1.0 - width, 1.0), dt);
        return v - (2 * width - 1);   // its average, a narrow pulse's offset, taken out
    }
    }
    return 0.0;
}

// The envelope at t seconds of a note held for held seconds.
double envelope(const Instrument &ins, double t, double held)
{
    // The attack rises linearly from 0 to 1. After it, the level falls exponentially toward
    // sustain and is 95% of the way there (exp(-3) ≈ 0.05) after one decay time. With attack 0, u
    // < 0 never holds, so the division is skipped.
    auto level_at = [&](double u) {
        if (u < ins.attack)
            return u / ins.attack;
        double d = (u - ins.attack) / ins.decay;
        return ins.sustain + (1.0 - ins.sustain) * std::exp(-3.0 * d);
    };
    if (t < held)
        return level_at(t);
    // The release falls as the square of the time left, from the level reached at release onward.
    // Halfway through, r = 0.5 leaves a quarter of that level.
    double r = (t - held) / ins.release;
    return r >= 1.0 ? 0.0 : level_at(held) * (1.0 - r) * (1.0 - r);
}

// A two-pole low-pass filter whose cutoff may change every sample.
struct LowPass {
    double a = 0, b = 0;
    double step(double x, double hz)
    {
        // Two cascaded one-pole stages share coefficient k. The cutoff is capped at 0.45 * RATE =
        // 14400 Hz so that k stays below 1.
        double k = 1.0 - std::exp(-2 * PI * std::min(hz, RATE * 0.45) / RATE);
        a += k * (x - a);
        b += k * (a - b);
        return b;
    }
};

} // namespace

float Noise::next(void)
{
    // These are xorshift32 steps. A nonzero state never becomes zero, and the constructor never
    // stores zero.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits (0 to 2^24 - 1) are divided by 2^23 to give [0, 2), then shifted to [-1, 1).
    return (float)((state_ >> 8) / 8388608.0 - 1.0);
}

double note_hz(int midi)
{
    // This is equal temperament: midi 60 gives 440 * 2^(-9/12) ≈ 261.6 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void add_note(Wave &out, size_t start, double held, double hz, double velocity, const Instrument &ins)
{
    add_glide(out, start, held, hz, hz, velocity, ins);
}

void add_glide(Wave &out, size_t start, double seconds, double hz_from, double hz_to, double velocity,
               const Instrument &ins)
{
    // The note runs for its held time plus the release, and writing stops at the end of out.
    size_t n = (size_t)((seconds + ins.release) * RATE);
    // The second oscillator starts a quarter cycle ahead, so the detuned pair is not in step at
    // the onset.
    double p1 = 0, p2 = 0.25;
    double detune = std::pow(2.0, ins.detune_cents / 1200.0);
    LowPass filter;
    for (size_t i = 0; i < n && start + i < out.size(); i++) {
        double t = (double)i / RATE;
        double glide = std::min(1.0, t / seconds);
        // The glide is exponential in pitch, so it divides by hz_from. When hz_from equals hz_to,
        // the pitch is constant.
        double hz = hz_from * std::pow(hz_to / hz_from, glide);
        // Vibrato is 5.5 Hz, in cents, and starts only after 0.15 s.
        double vib = t > 0.15 ? std::sin(2 * PI * 5.5 * t) * ins.vibrato_cents : 0.0;
        hz *= std::pow(2.0, vib / 1200.0);
        double dt1 = hz / RATE, dt2 = hz * detune / RATE;
        double v = oscillator(ins.shape, p1, dt1);
        if (ins.detune_cents != 0)
            v = 0.5 * (v + oscillator(ins.shape, p2, dt2));
        p1 = std::fmod(p1 + dt1, 1.0);
        p2 = std::fmod(p2 + dt2, 1.0);
        // The filter starts at cutoff_open and closes toward cutoff_closed with time constant
        // attack + decay. After that time, about 37% of the distance is still left to close.
        double opening = std::exp(-t / (ins.attack + ins.decay));
        double cutoff = ins.cutoff_closed + (ins.cutoff_open - ins.cutoff_closed) * opening;
        v = filter.step(v, cutoff);
        out[start + i] += (float)(v * envelope(ins, t, seconds) * velocity * ins.gain);
    }
}

void add_whoosh(Wave &out, size_t start, double seconds, double hz_from, double hz_to, double velocity,
                Noise &noise)
{
    size_t n = (size_t)(seconds * RATE);
    LowPass low, high;
    for (size_t i = 0; i < n && start + i < out.size(); i++) {
        // The band centre moves exponentially from hz_from to hz_to. The band-pass is the
        // difference of low-passes at 1.4 and 0.6 times the centre.
        double u = (double)i / n;
        double hz = hz_from * std::pow(hz_to / hz_from, u);
        double x = noise.next();
        double band = low.step(x, hz * 1.4) - high.step(x, hz * 0.6);
        double shape = std::sin(PI * u);   // swells and fades to nothing
        out[start + i] += (float)(band * shape * shape * velocity * 2.5);
    }
}

void add_burst(Wave &out, size_t start, double seconds, double low_hz, double high_hz, double velocity,
               Noise &noise)
{
    // The buffer is four times seconds long so that the exponential decay can run on. The linear
    // taper in strike reaches zero exactly at n.
    size_t n = (size_t)(seconds * 4 * RATE);
    LowPass low, high;
    for (size_t i = 0; i < n && start + i < out.size(); i++) {
        double t = (double)i / RATE;
        double x = noise.next();
        double band = low.step(x, high_hz) - high.step(x, low_hz);
        // The strike rises over 0.8 ms, decays with time constant seconds, and is scaled down
        // linearly to nothing at 4 * seconds.
        double strike = std::min(1.0, t / 0.0008) * std::exp(-t / seconds) * (1.0 - (double)i / n);
        out[start + i] += (float)(band * strike * velocity * 3.0);
    }
}

void add_drum(Wave &out, size_t start, Drum drum, double velocity, Noise &noise)
{
    double length = drum == Drum::OPEN_HAT ? 0.35 : drum == Drum::HAT ? 0.06 : 0.4;
    size_t n = (size_t)(length * RATE);
    double phase = 0;
    LowPass body, air;
    for (size_t i = 0; i < n && start + i < out.size(); i++) {
        double t = (double)i / RATE;
        double click = std::min(1.0, t / 0.0015);   // a 1.5 ms onset: no jump
        double tail = 1.0 - (double)i / n;           // and nothing left at the end
        double v = 0;
        double x = noise.next();
        switch (drum) {
        case Drum::KICK:
            // The kick sweeps from 155 Hz down toward 45 Hz with a 30 ms time constant.
            // Accumulating phase rather than computing it from t keeps the sweep continuous.
            phase += (45.0 + 110.0 * std::exp(-t / 0.03)) / RATE;
            v = std::sin(2 * PI * phase) * std::exp(-t / 0.16) * 0.6;
            break;
        case Drum::TOM:
            phase += (110.0 + 60.0 * std::exp(-t / 0.05)) / RATE;
            v = std::sin(2 * PI * phase) * std::exp(-t / 0.14) * 0.8;
            break;
        case Drum::SNARE:
            phase += 185.0 / RATE;
            v = std::sin(2 * PI * phase) * std::exp(-t / 0.05) * 0.8 +
                (x - body.step(x, 1200)) * std::exp(-t / 0.07) * 1.0;
            break;
        case Drum::CLAP: {
            // In the first 30 ms the envelope restarts every 10 ms, giving three sharp bursts.
            // After that a single 80 ms tail follows.
            double bursts = t < 0.03 ? std::exp(-std::fmod(t, 0.01) / 0.003) : std::exp(-(t - 0.03) / 0.08);
            v = (air.step(x, 2500) - body.step(x, 700)) * bursts * 1.3;
            break;
        }
        case Drum::HAT:
        case Drum::OPEN_HAT:
            v = (x - body.step(x, 6000)) * std::exp(-t / (drum == Drum::HAT ? 0.018 : 0.12)) * 1.4;
            break;
        }
        out[start + i] += (float)(v * click * tail * velocity);
    }
}

Wave echo_of(const Wave &w, double delay, double feedback)
{
    // The delay is truncated to whole samples. Each repeat feeds back through a 2500 Hz low-pass,
    // so later repeats come out darker, and samples before d stay zero.
    size_t d = (size_t)(delay * RATE);
    Wave wet(w.size(), 0.0f);
    LowPass tone;
    for (size_t i = d; i < w.size(); i++)
        wet[i] = (float)(tone.step(w[i - d] + wet[i - d], 2500) * feedback);
    return wet;
}

void add_panned(Stereo &out, const Wave &w, double gain, double pan)
{
    // The pan is mapped to an angle from 0 to π/2. Pan -1 gives left only, pan 0 gives about 0.707
    // on each side, and pan 1 gives right only.
    double angle = (pan + 1) * PI / 4;
    double left = std::cos(angle) * gain, right = std::sin(angle) * gain;
    for (size_t i = 0; i < w.size() && i < out.left.size(); i++) {
        out.left[i] += (float)(w[i] * left);
        out.right[i] += (float)(w[i] * right);
    }
}

void remove_dc(Wave &w)
{
    const double pole = 1.0 - 2 * PI * 10.0 / RATE;   // 10 Hz
    double last_in = 0, last_out = 0;
    for (float &s : w) {
        // This is a one-pole high-pass: the output keeps changes and lets a constant level fade
        // with the 10 Hz pole.
        last_out = s - last_in + pole * last_out;
        last_in = s;
        s = (float)last_out;
    }
    double sum = 0;   // and what a short sound still leans to one side
    for (float v : w)
        sum += v;
    for (float &v : w)
        v -= w.empty() ? 0.0f : (float)(sum / w.size());
}

void saturate(Wave &w, double drive)
{
    // Dividing by the peak makes the result independent of input level: the new peak is
    // tanh(drive), for example tanh(2) ≈ 0.96.
    float loudest = peak_of(w);
    if (loudest == 0)
        return;
    for (float &s : w)
        s = (float)std::tanh(drive * s / loudest);
}

void trim_silence(Wave &w)
{
    float loudest = peak_of(w);
    size_t end = w.size();
    // The trimming threshold is a thousandth of the peak. An all-zero wave has peak 0, so nothing
    // compares below it and nothing is cut.
    while (end > 0 && std::fabs(w[end - 1]) < loudest * 0.001f)
        end--;
    // This keeps 320 samples (0.01 s) past the last audible one, but never more than the wave
    // holds.
    w.resize(std::min(w.size(), end + (size_t)(0.01 * RATE)));   // and a short breath of it
}

// The gain of a raised-cosine ramp, at distance from the edge, ramp samples long.
static double ramp_gain(size_t distance, size_t ramp)
{
    // The gain is 0.5 at half the ramp. A zero-length ramp gives 1 everywhere without dividing.
    return distance >= ramp ? 1.0 : 0.5 - 0.5 * std::cos(PI * distance / ramp);
}

void fade_ends(Wave &w, double fade_in, double fade_out)
{
    // Each fade is capped at half the length, so the fade-in and fade-out can meet in the middle
    // but never overlap.
    size_t in = std::min(w.size() / 2, (size_t)(fade_in * RATE));
    size_t out = std::min(w.size() / 2, (size_t)(fade_out * RATE));
    for (size_t i = 0; i < w.size(); i++)
        w[i] = (float)(w[i] * ramp_gain(i, in) * ramp_gain(w.size() - 1 - i, out));
}

std::vector<float> interleave(const Stereo &s)
{
    // The size comes from the left channel alone.
    std::vector<float> both(s.left.size() * 2);
    for (size_t i = 0; i < s.left.size(); i++) {
        both[2 * i] = s.left[i];
        both[2 * i + 1] = s.right[i];
    }
    return both;
}

void scale(Wave &w, double gain)
{
    for (float &s : w)
        s = (float)(s * gain);
}

float peak_of(const Wave &w)
{
    float loudest = 0;
    for (float s : w)
        loudest = std::max(loudest, std::fabs(s));
    return loudest;
}

} // namespace compose
