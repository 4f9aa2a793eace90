// The options screen; see options_screen.h.
#include "screens/options_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/host_router.h"
#include "game/lettering.h"
#include "platform/audio.h"
#include "platform/frame_size.h"
#include "screens/error_window.h"
#include "screens/window_mode.h"

// The scales the screen steps through.
static const double SCALE_STEPS[] = {0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3, 4};

// Whether the player changed recording, or the assist, on the screen in this run.
static bool record_changed = false;
// Both flags only turn true during a run, never back. options_screen_into uses them to tell values
// the player set on the screen from those the file or command line gave.
static bool assist_changed = false;

// Example: with current 0.6, which is no step, the list takes 0.6 between 0.5 and 0.75. Every
// offered list therefore holds the scale in force.
std::vector<double> scales_that_fit(int screen_w, int screen_h, double current)
{
    std::vector<double> scales;
    for (double s : SCALE_STEPS) {
        // A size of zero or below means the desktop is unknown, and every step is offered.
        bool fits = screen_w <= 0 || screen_h <= 0 ||
                    (std::lround(s * FRAME_W) <= screen_w && std::lround(s * FRAME_H) <= screen_h);
        if (fits || s == 1)
            scales.push_back(s);
    }
    if (std::find(scales.begin(), scales.end(), current) == scales.end())
        scales.insert(std::upper_bound(scales.begin(), scales.end(), current), current);
    return scales;
}

OptionsState options_start(const Settings &in_force, int screen_w, int screen_h)
{
    OptionsState s;
    s.settings = in_force;
    s.scales = scales_that_fit(screen_w, screen_h, in_force.scale);
    return s;
}

// The next scale offered from the current one, a step up (step 1) or down (-1), held at the ends.
static double next_scale(const OptionsState &s, int step)
{
    // find always succeeds here, since the scale starts as a member of scales (options_start) and
    // change only assigns members.
    auto at = std::find(s.scales.begin(), s.scales.end(), s.settings.scale) - s.scales.begin();
    // The index is clamped, not wrapped. Right on the last scale stays on the last; left on the
    // first stays on the first.
    long to = std::clamp<long>(at + step, 0, (long)s.scales.size() - 1);
    return s.scales[to];
}

// Changes the chosen line a step: right (1) or left (-1).
static void change(OptionsState *s, int step)
{
    Settings &set = s->settings;
    // The on/off lines and after_game flip whatever the direction of step; only scale and the
    // levels use its sign.
    switch (s->line) {
    case LINE_SCALE:
        set.scale = next_scale(*s, step);
        break;
    case LINE_FULLSCREEN:
        set.fullscreen = !set.fullscreen;
        break;
    case LINE_MUSIC:
        set.music = std::clamp(set.music + step, 0, LEVEL_FULL);
        break;
    case LINE_EFFECTS:
        set.effects = std::clamp(set.effects + step, 0, LEVEL_FULL);
        break;
    case LINE_RECORD:
        set.record = !set.record;
        break;
    case LINE_AFTER_GAME:
        set.after_game = set.after_game == AfterGame::QUIT ? AfterGame::MENU : AfterGame::QUIT;
        break;
    case LINE_ROUTER:
        set.router = !set.router;
        break;
    case LINE_ASSIST:
        set.assist = !set.assist;
        break;
    }
}

ScreenVerdict options_press(OptionsState *s, int k)
{
    // Escape and Enter both leave; options_key decides whether leaving saves.
    if (k == KEY_ESC || k == KEY_ENTER)
        return ScreenVerdict::LEAVE;
    // Up wraps by adding OPTIONS_LINES - 1: from LINE_SCALE (0) it gives (0 + 8 - 1) % 8 = 7,
    // LINE_ASSIST.
    if (k == KEY_UP)
        s->line = (s->line + OPTIONS_LINES - 1) % OPTIONS_LINES;
    else if (k == KEY_DOWN)
        s->line = (s->line + 1) % OPTIONS_LINES;
    else if (k == KEY_LEFT || k == KEY_RIGHT)
        change(s, k == KEY_RIGHT ? 1 : -1);
    return ScreenVerdict::STAY;
}

ScreenVerdict options_key(OptionsState *s, int k)
{
    // Any change clears a failed save's mark, so the next Escape or Enter tries to save again.
    if (k == KEY_LEFT || k == KEY_RIGHT)
        s->unsaved = false;
    ScreenVerdict verdict = options_press(s, k);
    // Leaving while still unsaved skips the save, so a second Escape or Enter after a failure gets
    // out.
    if (verdict != ScreenVerdict::LEAVE || s->unsaved)
        return verdict;
    std::string error;
    if (save_options_file(s->settings, &error))
        return verdict;
    fprintf(stderr, "quebrapau: %s\n", error.c_str());
    // Staying once with the mark set shows the failure in the window before the player can leave
    // unsaved.
    s->unsaved = true;
    s->fault = error;
    return ScreenVerdict::STAY;
}

// ---------------------------------------------------------------- the picture

// A level as a bar of ten marks.
static std::string level_bar(int level)
{
    // Example: level 7 gives "#######--- 7", the marks filling up to LEVEL_FULL.
    return std::string((size_t)level, '#') + std::string((size_t)(LEVEL_FULL - level), '-') + " " +
           std::to_string(level);
}

// The name and the value of line n.
static std::pair<std::string, std::string> line_text(const Settings &s, int n)
{
    char scale[32];
    // The window size shown is the scale times the frame, rounded as scales_that_fit rounds it.
    snprintf(scale, sizeof scale, "%gx (%ldx%ld)", s.scale, std::lround(s.scale * FRAME_W),
             std::lround(s.scale * FRAME_H));
    switch (n) {
    case LINE_SCALE:
        return {"ESCALA", scale};
    case LINE_FULLSCREEN:
        return {"TELA CHEIA", s.fullscreen ? "SIM" : "NAO"};
    case LINE_MUSIC:
        return {"MUSICA", level_bar(s.music)};
    case LINE_EFFECTS:
        return {"EFEITOS", level_bar(s.effects)};
    case LINE_RECORD:
        return {"GRAVAR JOGOS", s.record ? "SIM" : "NAO"};
    case LINE_ROUTER:
        return {"ROTEADOR", s.router ? "ABRE A PORTA" : "NAO PERGUNTA"};
    case LINE_AFTER_GAME:
        return {"FIM DO JOGO", s.after_game == AfterGame::MENU ? "VOLTA AO MENU" : "SAI DO JOGO"};
    default:
        // The default branch serves LINE_ASSIST, the last line.
        return {"AJUDA", s.assist ? "SIM" : "NAO"};
    }
}

void draw_options(BITMAP *b, const OptionsState &s)
{
    const int back = makecol(24, 10, 32), title = makecol(255, 226, 110), text = makecol(230, 230, 240),
              chosen = makecol(120, 230, 255), hint = makecol(240, 150, 60);
    clear_to_color(b, back);
    draw_big_text(b, "OPCOES", (FRAME_W - big_text_width("OPCOES", 6)) / 2, 40, 6, title);
    for (int n = 0; n < OPTIONS_LINES; n++) {
        auto [name, value] = line_text(s.settings, n);
        bool on = n == s.line;
        int y = 160 + n * 48;   // eight lines above the note of a failed save
        draw_big_text(b, (on ? "> " : "  ") + name, 80, y, 3, on ? chosen : text);
        draw_big_text(b, on ? "< " + value + " >" : "  " + value, 520, y, 3, on ? chosen : text);
    }
    if (s.unsaved) {
        const int note = makecol(255, 90, 80);
        draw_big_text(b, "NAO FOI POSSIVEL SALVAR", 80, 552, 3, note);
        std::vector<std::string> lines = failure_lines(s.fault, 72);
        for (size_t i = 0; i < lines.size() && i < 2; i++)   // two lines at most
            draw_big_text(b, lines[i], 80, 590 + (int)i * 20, 2, note);
    }
    draw_big_text(b, "CIMA E BAIXO ESCOLHEM - ESQUERDA E DIREITA MUDAM", 80, 640, 2, hint);
    draw_big_text(b, s.unsaved ? "ESC OU ENTER VOLTA SEM SALVAR" : "ESC OU ENTER VOLTA E GUARDA", 80, 680, 2, hint);
}

// ---------------------------------------------------------------- the run

void run_options_screen(void)
{
    int screen_w = 0, screen_h = 0;
    // When the desktop size cannot be had, 0 x 0 makes scales_that_fit offer every step.
    if (get_desktop_resolution(&screen_w, &screen_h) != 0)
        screen_w = screen_h = 0;
    // A copy of the settings on entry, so that after the run only what changed is acted on.
    const Settings before = settings_in_force();
    OptionsState state = options_start(before, screen_w, screen_h);
    Screen screen;
    screen.press = [&](int k) {
        ScreenVerdict verdict = options_key(&state, k);
        // The levels are set on every key, so a change to music or effects is heard at once. The
        // move sound plays after this, at the new effects level.
        set_levels(state.settings.music, state.settings.effects);
        if (k == KEY_LEFT || k == KEY_RIGHT || k == KEY_UP || k == KEY_DOWN)
            play_effect(Effect::MENU_MOVE);   // heard at the effects' new level
        return verdict;
    };
    screen.draw = [&](BITMAP *b) { draw_options(b, state); };
    run_screen(screen);
    // The state's settings become the ones in force even when the save failed and the player left
    // unsaved.
    settings_in_force() = state.settings;
    // The || keeps a change from an earlier visit marked, even if this visit put the value back.
    record_changed = record_changed || state.settings.record != before.record;
    if (state.settings.router != before.router)
        allow_router(state.settings.router);
    assist_changed = assist_changed || state.settings.assist != before.assist;
    // The window is remade only when scale or full screen differs from the settings on entry.
    if (state.settings.scale != before.scale || state.settings.fullscreen != before.fullscreen)
        change_window_mode(state.settings, before);
}

void options_screen_into(Options *options)
{
    // Each value replaces the run's only when the screen changed it, so otherwise the command
    // line's or the file's choice stands.
    if (record_changed)
        options->record = settings_in_force().record;
    if (assist_changed)
        options->assist = settings_in_force().assist;
}
