// compose: renders the game's music and sound effects from the scores and
// recipes written in this folder.
//
//   compose [sounds-dir] [pictures-dir]
//
// Writes one WAV file per effect and one Ogg Vorbis loop per scene into
// sounds-dir (default "data/sounds"), the same bytes on every run. With a second
// argument it also draws each loop's waveform and spectrogram there as PNG.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "effects.h"
#include "files.h"
#include "music.h"
#include "picture.h"
#include "platform/sound_files.h"

namespace {

// Loudest sample of a loop and of an effect: the music leaves room for the
// decoder's small overshoots, and sits under the effects.
const double MUSIC_PEAK = 0.70, EFFECT_PEAK = 0.89;
// Ramps at both ends, so every file starts and ends at zero. A loop's last beat
// is already quiet; its longer ramp also keeps the decoder's ringing small there.
const double MUSIC_FADE_IN = 0.004, MUSIC_FADE_OUT = 0.05, EFFECT_FADE = 0.003;

// Renders every effect and writes its WAV file.
bool write_effects(const std::string &dir)
{
    std::vector<compose::Wave> effects = compose::render_effects();
    bool ok = effects.size() == EFFECT_COUNT;
    for (size_t e = 0; ok && e < effects.size(); e++) {
        compose::trim_silence(effects[e]);
        compose::finish(effects[e], EFFECT_PEAK, EFFECT_FADE, EFFECT_FADE);
        ok = compose::write_wav(dir + "/" + EFFECT_FILES[e], effects[e]);
    }
    return ok;
}

// Renders every loop, writes its Ogg file and, when asked, its picture.
bool write_music(const std::string &dir, const std::string &pictures)
{
    std::vector<compose::Track> tracks = compose::music_tracks();
    bool ok = true;
    for (size_t m = 0; ok && m < tracks.size(); m++) {
        const compose::Track &t = tracks[m];
        compose::Wave w = compose::render(t, 100 + (uint32_t)m);
        compose::finish(w, MUSIC_PEAK, MUSIC_FADE_IN, MUSIC_FADE_OUT);
        ok = t.file == MUSIC_FILES[m + 1] && compose::write_ogg(dir + "/" + t.file, w, (int)m + 1);
        double seconds = (double)w.size() / compose::RATE;
        std::printf("%-12s %5.1f s  %s, %g beats a minute\n", t.file.c_str(), seconds, t.key.c_str(), t.bpm);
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
