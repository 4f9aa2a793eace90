// Drawing the waveform and the spectrogram; see picture.h.
#include "picture.h"

#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace compose {
namespace {

const int WIDTH = 1024, TITLE_H = 24, WAVE_H = 140, SPECTRUM_H = 256;
const int FFT_SIZE = 2048;
const double LOW_HZ = 40, HIGH_HZ = 15000;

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

// The loudness over time: each column spans its samples' lowest to highest.
void draw_waveform(BITMAP *b, const Wave &w, int top)
{
    int mid = top + WAVE_H / 2, half = WAVE_H / 2 - 4;
    rectfill(b, 0, top, WIDTH - 1, top + WAVE_H - 1, makecol(18, 22, 30));
    hline(b, 0, mid - half, WIDTH - 1, makecol(90, 40, 40));   // full scale
    hline(b, 0, mid + half, WIDTH - 1, makecol(90, 40, 40));
    hline(b, 0, mid, WIDTH - 1, makecol(50, 55, 70));
    for (int x = 0; x < WIDTH; x++) {
        size_t from = w.size() * x / WIDTH, to = std::max(from + 1, w.size() * (x + 1) / WIDTH);
        auto [lo, hi] = std::minmax_element(w.begin() + from, w.begin() + std::min(to, w.size()));
        vline(b, x, mid - (int)(*hi * half), mid - (int)(*lo * half), makecol(120, 210, 160));
    }
}

// Pitch over time: one windowed transform per column, on a logarithmic pitch scale.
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
            putpixel(b, x, top + SPECTRUM_H - 1 - y, heat((db + 75) / 70));
        }
    }
}

} // namespace

bool write_picture(const std::string &path, const std::string &title, const Wave &w)
{
    BITMAP *b = create_bitmap_ex(24, WIDTH, TITLE_H + WAVE_H + SPECTRUM_H);
    clear_to_color(b, makecol(34, 36, 46));
    textout_ex(b, font, title.c_str(), 8, 8, makecol(240, 230, 200), -1);
    draw_waveform(b, w, TITLE_H);
    draw_spectrogram(b, w, TITLE_H + WAVE_H);
    bool ok = save_png(path.c_str(), b, nullptr) == 0;
    destroy_bitmap(b);
    if (!ok)
        std::fprintf(stderr, "compose: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace compose
