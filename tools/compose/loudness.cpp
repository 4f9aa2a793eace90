// The meter; see loudness.h.
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace compose {
namespace {

// The meter set up for channels at rate; one channel counts for both speakers.
ebur128_state *open_meter(int channels, int rate, int window_ms)
{
    int mode = EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK;
    ebur128_state *st = ebur128_init((unsigned)channels, (unsigned long)rate, mode);
    // Without this weighting, a mono effect would read about 3 LU quieter than it sounds on both
    // speakers.
    if (st && channels == 1)
        ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
    // Without S mode the meter keeps only 400 ms of history, so a longer window could not be
    // measured.
    if (st && window_ms > 400)
        ebur128_set_max_window(st, (unsigned long)window_ms);
    return st;
}

// The highest true peak over every channel.
double true_peak(ebur128_state *st, int channels)
{
    double highest = 0;
    for (int c = 0; c < channels; c++) {
        double p = 0;
        ebur128_true_peak(st, (unsigned)c, &p);
        highest = std::max(highest, p);
    }
    return highest;
}

} // namespace

Loudness measure_loudness(const std::vector<float> &samples, int channels, int rate, int window_ms)
{
    // Any real reading replaces these starting values; a meter that fails to open returns them
    // unchanged.
    Loudness l{-HUGE_VAL, -HUGE_VAL, 0, HUGE_VAL, 0};
    ebur128_state *st = open_meter(channels, rate, window_ms);
    if (!st)
        return l;
    // 10 ms at a time, then 400 ms of silence so that a short sound fills a window.
    std::vector<float> padded(samples);
    // This is 400 ms of frames; at 44100 Hz stereo that is 35280 zeros.
    padded.resize(padded.size() + (size_t)(channels * rate * 4 / 10), 0.0f);
    // Each chunk is 10 ms, or 441 frames at 44100 Hz; the last chunk may be shorter.
    const size_t chunk = (size_t)rate / 100, frames = padded.size() / channels;
    for (size_t at = 0; at < frames; at += chunk) {
        size_t n = std::min(chunk, frames - at);
        ebur128_add_frames_float(st, padded.data() + at * channels, n);
        double m;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS)
            l.momentary_max = std::max(l.momentary_max, m);
        double w;
        size_t end = at + n;
        // Only full windows that end inside the real samples count, so the padding is never the
        // quietest; for 1000 ms at 44100 Hz, end must reach 44100.
        if (window_ms > 0 && end * 1000 >= (size_t)window_ms * rate && end * channels <= samples.size() &&
            ebur128_loudness_window(st, (unsigned long)window_ms, &w) == EBUR128_SUCCESS && w < l.quietest) {
            l.quietest = w;
            // end marks where the window closes, so subtracting its length gives where it starts.
            l.quietest_at = (double)end / rate - window_ms / 1000.0;
        }
    }
    // The silent padding falls below the standard's absolute gate, so it leaves this level
    // unchanged.
    ebur128_loudness_global(st, &l.integrated);
    l.true_peak = true_peak(st, channels);
    ebur128_destroy(&st);
    return l;
}

std::vector<double> loudness_over_time(const std::vector<float> &samples, int channels, int rate, int points)
{
    std::vector<double> line(points, -HUGE_VAL);
    ebur128_state *st = ebur128_init((unsigned)channels, (unsigned long)rate, EBUR128_MODE_S);
    if (!st)
        return line;
    if (channels == 1)
        ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
    const size_t frames = samples.size() / channels;
    size_t done = 0;
    for (int p = 0; p < points; p++) {
        // 1000 frames over 3 points are fed up to frames 333, 666 and 1000, so the last point
        // reads the end of the sound.
        size_t until = frames * (p + 1) / points;
        ebur128_add_frames_float(st, samples.data() + done * channels, until - done);
        done = until;
        ebur128_loudness_shortterm(st, &line[p]);
    }
    ebur128_destroy(&st);
    return line;
}

} // namespace compose
