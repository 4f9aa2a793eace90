// Drawing the waveform, the loudness line and the spectrogram, with their
// scales; see picture.h.
#include "picture.h"

#include <allegro.h>
#include <loadpng.h>

#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace compose {
namespace {

// The plots are WIDTH columns right of a margin for the scales, with a time
// axis under them.
const int WIDTH = 1024, LEFT = 56, TITLE_H = 24, WAVE_H = 140, SPECTRUM_H = 256, AXIS_H = 16;
const int FFT_SIZE = 2048;
const double LOW_HZ = 40, HIGH_HZ = 15000;
// The loudness scale beside the waveform (LUFS), top to bottom.
const double LOUDEST = -5, QUIETEST = -45;
const int LABEL = 0xb4aa96;   // the scales' text, as 0xRRGGBB

// A colour of the picture from 0xRRGGBB.
int rgb(int c) { return makecol(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff); }

// Writes text right-aligned against the margin, centred on row y.
void label_left(BITMAP *b, const char *text, int y)
{
    textout_right_ex(b, font, text, LEFT - 6, y - 4, rgb(LABEL), -1);
}

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>> &a)
{
    size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> turn = 1;
            for (size_t k = 0; k < len / 2; k++, turn *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * turn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Dark blue through violet and orange to pale yellow, for 0-1.
int heat(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    int r = (int)(255 * std::min(1.0, v * 1.6));
    int g = (int)(255 * std::clamp(v * 1.8 - 0.7, 0.0, 1.0));
    int b = (int)(255 * std::clamp(0.25 + std::sin(v * M_PI) * 0.6 - std::max(0.0, v - 0.8), 0.0, 1.0));
    return makecol(r, g, b);
}

// The waveform (each column spans its samples' lowest to highest), and over it
// the short-term loudness as a line on the LUFS scale of the margin.
void draw_waveform(BITMAP *b, const Wave &w, const std::vector<double> &loudness, int top)
{
    int mid = top + WAVE_H / 2, half = WAVE_H / 2 - 4;
    rectfill(b, LEFT, top, LEFT + WIDTH - 1, top + WAVE_H - 1, makecol(18, 22, 30));
    hline(b, LEFT, mid - half, LEFT + WIDTH - 1, makecol(90, 40, 40));   // full scale
    hline(b, LEFT, mid + half, LEFT + WIDTH - 1, makecol(90, 40, 40));
    hline(b, LEFT, mid, LEFT + WIDTH - 1, makecol(50, 55, 70));
    for (int x = 0; x < WIDTH; x++) {
        size_t from = w.size() * x / WIDTH, to = std::max(from + 1, w.size() * (x + 1) / WIDTH);
        auto [lo, hi] = std::minmax_element(w.begin() + from, w.begin() + std::min(to, w.size()));
        vline(b, LEFT + x, mid - (int)(*hi * half), mid - (int)(*lo * half), makecol(70, 130, 100));
    }
    auto row = [&](double lufs) {
        double u = (LOUDEST - std::clamp(lufs, QUIETEST, LOUDEST)) / (LOUDEST - QUIETEST);
        return top + 4 + (int)(u * (WAVE_H - 8));
    };
    for (double lufs = -10; lufs >= QUIETEST; lufs -= 10) {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f", lufs);
        label_left(b, text, row(lufs));
        hline(b, LEFT - 4, row(lufs), LEFT - 1, rgb(LABEL));
    }
    textout_ex(b, font, "LUFS", 4, top + 2, rgb(LABEL), -1);
    for (int x = 1; x < WIDTH; x++)
        if (std::isfinite(loudness[x]) && std::isfinite(loudness[x - 1]))
            line(b, LEFT + x - 1, row(loudness[x - 1]), LEFT + x, row(loudness[x]), makecol(255, 220, 90));
}

// Pitch over time: one windowed transform per column, on a logarithmic pitch
// scale marked in the margin.
void draw_spectrogram(BITMAP *b, const Wave &w, int top)
{
    std::vector<std::complex<double>> a(FFT_SIZE);
    for (int x = 0; x < WIDTH; x++) {
        long centre = (long)(w.size() * (x + 0.5) / WIDTH);
        for (int i = 0; i < FFT_SIZE; i++) {
            long at = centre - FFT_SIZE / 2 + i;
            double s = at >= 0 && at < (long)w.size() ? w[at] : 0.0;
            a[i] = s * (0.5 - 0.5 * std::cos(2 * M_PI * i / (FFT_SIZE - 1)));
        }
        fft(a);
        for (int y = 0; y < SPECTRUM_H; y++) {
            double hz = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, (double)y / (SPECTRUM_H - 1));
            int bin = std::min(FFT_SIZE / 2 - 1, (int)std::lround(hz * FFT_SIZE / RATE));
            double db = 20 * std::log10(std::abs(a[bin]) / (FFT_SIZE / 4) + 1e-9);
            putpixel(b, LEFT + x, top + SPECTRUM_H - 1 - y, heat((db + 75) / 70));
        }
    }
    const struct {
        double hz;
        const char *text;
    } marks[] = {{50, "50"}, {100, "100"}, {200, "200"}, {500, "500"}, {1000, "1k"},
                 {2000, "2k"}, {5000, "5k"}, {10000, "10k"}};
    for (const auto &m : marks) {
        int y = top + SPECTRUM_H - 1 - (int)std::lround(std::log(m.hz / LOW_HZ) / std::log(HIGH_HZ / LOW_HZ) * (SPECTRUM_H - 1));
        label_left(b, m.text, y);
        hline(b, LEFT - 4, y, LEFT - 1, rgb(LABEL));
    }
    textout_ex(b, font, "Hz", 4, top + 2, rgb(LABEL), -1);
}

// The time axis under the plots: a mark every ten seconds of seconds long.
void draw_time_axis(BITMAP *b, double seconds, int top)
{
    for (int s = 0; s <= (int)seconds; s += 10) {
        int x = LEFT + (int)std::lround(s / seconds * (WIDTH - 1));
        vline(b, x, top, top + 3, rgb(LABEL));
        char text[16];
        std::snprintf(text, sizeof text, s == 0 ? "0 s" : "%d", s);
        textout_centre_ex(b, font, text, std::min(x, LEFT + WIDTH - 16), top + 6, rgb(LABEL), -1);
    }
}

} // namespace

bool write_picture(const std::string &path, const std::string &title, const Stereo &s)
{
    Wave w(s.left.size());
    for (size_t i = 0; i < w.size(); i++)
        w[i] = (s.left[i] + s.right[i]) * 0.5f;
    BITMAP *b = create_bitmap_ex(24, LEFT + WIDTH, TITLE_H + WAVE_H + SPECTRUM_H + AXIS_H);
    clear_to_color(b, makecol(34, 36, 46));
    textout_ex(b, font, title.c_str(), LEFT, 8, makecol(240, 230, 200), -1);
    draw_waveform(b, w, loudness_over_time(interleave(s), 2, RATE, WIDTH), TITLE_H);
    draw_spectrogram(b, w, TITLE_H + WAVE_H);
    draw_time_axis(b, (double)w.size() / RATE, TITLE_H + WAVE_H + SPECTRUM_H);
    bool ok = save_png(path.c_str(), b, nullptr) == 0;
    destroy_bitmap(b);
    if (!ok)
        std::fprintf(stderr, "compose: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace compose
