// compose: renders the game's music and sound effects from the scores and
// recipes written in this folder.
//
//   compose [sounds-dir] [pictures-dir]
//
// Writes one WAV file per effect and one stereo Ogg Vorbis loop per scene into
// sounds-dir (default "data/sounds"), each levelled by its loudness, the same
// bytes on every run. With a second argument it also draws each loop's
// waveform, loudness and spectrogram there as PNG.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "effects.h"
#include "files.h"
#include "loudness.h"
#include "music.h"
#include "picture.h"
#include "platform/sound_files.h"

namespace {

// Integrated loudness of every loop (LUFS); the game plays it at MUSIC_VOLUME.
const double LOOP_LOUDNESS = -20.0;
// No sample of a loop beyond this share of full scale: room for the decoder's
// small overshoots. An effect peaks lower still: the mixer adds it to the music
// and to other effects, and clips the sum.
const double LOOP_CEILING = 0.89, EFFECT_CEILING = 0.6;
// Ramps at both ends of an effect, so it starts and ends at zero.
const double EFFECT_FADE = 0.003;

// Scales the channels until measure() says target (LUFS); a peak past ceiling
// is rounded off (a soft limit, then measured and levelled again), never clipped.
void level(const std::vector<compose::Wave *> &channels, double target, double ceiling,
           const std::function<double(void)> &measure)
{
    for (int pass = 0; pass < 4; pass++) {
        double gain = std::pow(10.0, (target - measure()) / 20.0);
        float loudest = 0;
        for (compose::Wave *c : channels) {
            compose::scale(*c, gain);
            loudest = std::max(loudest, compose::peak_of(*c));
        }
        if (loudest <= ceiling)
            return;
        for (compose::Wave *c : channels)
            for (float &s : *c)
                s = (float)(ceiling * std::tanh(s / ceiling));
    }
}

// Renders every effect, levels it by its loudest 400 ms and writes its WAV file.
bool write_effects(const std::string &dir)
{
    std::vector<compose::Cue> effects = compose::render_effects();
    bool ok = effects.size() == EFFECT_COUNT;
    for (size_t e = 0; ok && e < effects.size(); e++) {
        compose::Wave &w = effects[e].wave;
        compose::trim_silence(w);
        compose::fade_ends(w, EFFECT_FADE, EFFECT_FADE);
        level({&w}, effects[e].loudness, EFFECT_CEILING,
              [&] { return compose::measure_loudness(w, 1, compose::RATE).momentary_max; });
        compose::remove_dc(w);
        compose::fade_ends(w, EFFECT_FADE, EFFECT_FADE);
        ok = compose::write_wav(dir + "/" + EFFECT_FILES[e], w);
    }
    return ok;
}

// Prints how loud each part of a loop is on its own, for the one who balances
// them (with the pictures, when the loops are reviewed).
void print_parts(const compose::Track &t, uint32_t seed)
{
    std::vector<double> levels = compose::part_loudness(t, seed);
    for (size_t i = 0; i < levels.size(); i++) {
        static const char *const DRUMS[] = {"kick", "snare", "hat", "open hat", "clap", "tom"};   // as Drum
        std::string name = i < t.parts.size() ? t.parts[i].name : DRUMS[(int)t.drums[i - t.parts.size()].drum];
        std::printf("    %-10s %6.1f LUFS\n", name.c_str(), levels[i]);
    }
}

// Renders every loop, levels it, writes its Ogg file and, when asked, its picture.
bool write_music(const std::string &dir, const std::string &pictures)
{
    std::vector<compose::Track> tracks = compose::music_tracks();
    bool ok = true;
    for (size_t m = 0; ok && m < tracks.size(); m++) {
        const compose::Track &t = tracks[m];
        compose::Stereo w = compose::render_stereo(t, 100 + (uint32_t)m);
        compose::remove_dc(w.left);
        compose::remove_dc(w.right);
        level({&w.left, &w.right}, LOOP_LOUDNESS, LOOP_CEILING,
              [&] { return compose::measure_loudness(compose::interleave(w), 2, compose::RATE).integrated; });
        ok = t.file == MUSIC_FILES[m + 1] && compose::write_ogg(dir + "/" + t.file, w, (int)m + 1);
        double seconds = (double)w.left.size() / compose::RATE;
        std::printf("%-12s %5.1f s  %s, %g beats a minute\n", t.file.c_str(), seconds, t.key.c_str(), t.bpm);
        if (!pictures.empty())
            print_parts(t, 100 + (uint32_t)m);
        char title[160];
        std::snprintf(title, sizeof title, "%s - %s, %g beats a minute, %d bars, %.1f s", t.title.c_str(),
                      t.key.c_str(), t.bpm, t.bars, seconds);
        std::string png = pictures + "/" + t.file.substr(0, t.file.find('.')) + ".png";
        if (ok && !pictures.empty())
            ok = compose::write_picture(png, title, w);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string dir = argc > 1 ? argv[1] : "data/sounds";
    const std::string pictures = argc > 2 ? argv[2] : "";
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "compose: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(24);
    bool ok = write_effects(dir) && write_music(dir, pictures);
    return ok ? 0 : 1;
}
