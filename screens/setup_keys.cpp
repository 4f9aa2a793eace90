// The set-up screen of the players' keys; see setup_keys.h.
#include "screens/setup_keys.h"

#include <cstdio>

#include "game/action_words.h"
#include "game/lettering.h"
#include "game/video.h"
#include "input/controls_file.h"
#include "input/key_names.h"
#include "platform/audio.h"
#include "platform/frame_size.h"
#include "platform/present.h"
#include "platform/timers.h"
#include "screens/error_window.h"
#include "screens/screen_loop.h"

SetupState setup_start(const Controls &in_force)
{
    SetupState s;
    s.work = in_force;
    s.step = 0;
    s.down.fill(false);
    return s;
}

// The set-up's own keys: true when k is one of them.
static bool setup_own_key(int k)
{
    return k == SETUP_DEFAULT_KEY || k == SETUP_LAPTOP_KEY || k == SETUP_BACK_KEY || k == SETUP_SAVE_KEY;
}

// The step whose key is k and which counts as taken while step is asked: the other
// player's keys, and this player's keys chosen before this step; -1 when k is free.
static int taken_by(const SetupState &s, int k)
{
    int player = s.step / ACTIONS;
    for (int e = 0; e < PLAYERS * ACTIONS; e++) {
        bool counts = e / ACTIONS != player || e < s.step;
        if (counts && e != s.step && s.work.keys[e / ACTIONS][e % ACTIONS] == k)
            return e;
    }
    return -1;
}

// The word on screen when k is another step's key, "" when it is free for the step asked.
static std::string clash(const SetupState &s, int k)
{
    int e = taken_by(s, k);
    if (e < 0)
        return "";
    return std::string(key_word(k)) + " JA E DO JOGADOR " + std::to_string(e / ACTIONS + 1) + " (" +
           ACTION_WORDS[e % ACTIONS].asked + ")";
}

// Refuses k for the step asked, with the word the screen shows; "" when k may be bound.
static std::string refusal(const SetupState &s, int k)
{
    if (reserved_key(k) || setup_own_key(k))
        return std::string(key_word(k)) + " E TECLA DO JOGO";
    return clash(s, k);
}

// Moves to the next step with the key shown for the one asked, unless another step has it.
static void keep_shown_key(SetupState *s)
{
    s->note = clash(*s, s->work.keys[s->step / ACTIONS][s->step % ACTIONS]);
    if (s->note.empty()) {
        s->step++;
        play_effect(Effect::MENU_MOVE);
    }
}

SetupVerdict setup_press(SetupState *s, int k)
{
    s->fault.clear();
    if (k == KEY_ESC)
        return SetupVerdict::LEAVE;
    if (k == SETUP_DEFAULT_KEY || k == SETUP_LAPTOP_KEY) {
        s->work = k == SETUP_DEFAULT_KEY ? default_controls() : laptop_controls();
        s->step = SETUP_CONFIRM;
        s->note = k == SETUP_DEFAULT_KEY ? "TECLAS PADRAO" : "TECLAS DE NOTEBOOK";
        return SetupVerdict::GOING;
    }
    if (k == SETUP_BACK_KEY) {
        s->step = s->step > 0 ? s->step - 1 : 0;
        s->note = "";
        return SetupVerdict::GOING;
    }
    if (s->step == SETUP_CONFIRM)
        return k == SETUP_SAVE_KEY ? SetupVerdict::SAVE : SetupVerdict::GOING;
    if (k == SETUP_KEEP_KEY) {
        keep_shown_key(s);
        return SetupVerdict::GOING;
    }
    s->note = refusal(*s, k);
    if (s->note.empty()) {
        s->work.keys[s->step / ACTIONS][s->step % ACTIONS] = k;
        s->step++;
        play_effect(Effect::MENU_MOVE);
    }
    return SetupVerdict::GOING;
}

SetupVerdict setup_pass(SetupState *s, const volatile char *now)
{
    SetupVerdict verdict = SetupVerdict::GOING;
    const int step = s->step;
    for (int i = 0; named_key(i) >= 0; i++) {
        int k = named_key(i);
        bool down = now[k] != 0, pressed = down && !s->down[k];
        s->down[k] = down;
        // Once the step has changed, a key that went down with the one that changed it
        // was held when the new step began: it is not a press for that step.
        if (pressed && s->step == step && verdict == SetupVerdict::GOING)
            verdict = setup_press(s, k);
    }
    return verdict;
}

// ---------------------------------------------------------------- the screen

// The characters of a line of the save's fault.
static const size_t SETUP_FAULT_WIDTH = 72;

// Colours of the screen.
struct SetupColours {
    int back, title, text, key, asked, note;
};

// The names of the keys held now, "NENHUMA" when none.
static std::string held_now(void)
{
    std::string names;
    for (int i = 0; named_key(i) >= 0; i++)
        if (key[named_key(i)])
            names += (names.empty() ? "" : ", ") + std::string(key_word(named_key(i)));
    return names.empty() ? "NENHUMA" : names;
}

// One player's column: the actions and their keys, the one asked marked.
static void draw_player(BITMAP *b, const SetupState &s, int player, int x, const SetupColours &c)
{
    draw_big_text(b, "JOGADOR " + std::to_string(player + 1), x, 200, 3, c.title);
    for (int a = 0; a < ACTIONS; a++) {
        bool asked = s.step == player * ACTIONS + a;
        int y = 250 + a * 34;
        draw_big_text(b, (asked ? "> " : "  ") + std::string(ACTION_WORDS[a].asked), x, y, 2, asked ? c.asked : c.text);
        draw_big_text(b, key_word(s.work.keys[player][a]), x + 240, y, 2, asked ? c.asked : c.key);
    }
}

void draw_setup_screen(BITMAP *b, const SetupState &s)
{
    const SetupColours c = {makecol(24, 10, 32), makecol(255, 226, 110), makecol(230, 230, 240),
                            makecol(240, 150, 60), makecol(120, 230, 255), makecol(255, 90, 80)};
    clear_to_color(b, c.back);
    draw_big_text(b, "TECLAS DOS JOGADORES", (FRAME_W - big_text_width("TECLAS DOS JOGADORES", 5)) / 2, 30, 5, c.title);
    std::string ask = s.step == SETUP_CONFIRM
                          ? "ENTER SALVA - ESC SAI SEM SALVAR"
                          : "JOGADOR " + std::to_string(s.step / ACTIONS + 1) + " - " + ACTION_WORDS[s.step % ACTIONS].asked +
                                ": aperte uma tecla";
    draw_big_text(b, ask, (FRAME_W - big_text_width(ask, 3)) / 2, 120, 3, c.asked);
    draw_player(b, s, 0, 60, c);
    draw_player(b, s, 1, 560, c);
    draw_big_text(b, "APERTADAS AGORA: " + held_now(), 60, 520, 2, c.text);
    draw_big_text(b, s.note, 60, 570, 3, c.note);
    int y = 604;
    for (const std::string &line : failure_lines(s.fault, SETUP_FAULT_WIDTH))   // two lines at most
        if (y < 640) {
            draw_big_text(b, line, 60, y, 2, c.note);
            y += big_text_height(2) + 4;
        }
    draw_big_text(b, "F1 TECLAS PADRAO   F2 NOTEBOOK (SEM TECLADO NUMERICO)", 60, 650, 2, c.key);
    draw_big_text(b, "ENTER MANTEM A TECLA  BACKSPACE VOLTA  ESC SAI SEM SALVAR", 60, 690, 2, c.key);
}

// Saves the players' choice; false, with the word on screen, when the file cannot be written.
static bool save(SetupState *s)
{
    std::string error;
    if (save_controls(s->work, &error)) {
        play_effect(Effect::MENU_CHOICE);
        return true;
    }
    fprintf(stderr, "quebrapau: %s\n", error.c_str());
    s->note = "NAO FOI POSSIVEL SALVAR";
    s->fault = error;
    return false;
}

void run_setup_keys(void)
{
    SetupState state = setup_start(controls_in_force());
    for (int k = 0; k < KEY_MAX; k++)
        state.down[k] = key[k] != 0;   // keys already down when it opens are not presses
    std::string drawn;
    Screen setup;
    setup.pass = [&](const volatile char *down) {
        SetupVerdict verdict = setup_pass(&state, down);
        bool done = verdict == SetupVerdict::LEAVE || (verdict == SetupVerdict::SAVE && save(&state));
        return done ? ScreenVerdict::LEAVE : ScreenVerdict::STAY;
    };
    setup.changed = [&] {   // drawn again only when something on it changed
        std::string now = held_now() + "|" + std::to_string(state.step) + "|" + state.note + "|" + state.fault;
        bool changed = now != drawn;
        drawn = now;
        return changed;
    };
    setup.draw = [&](BITMAP *b) { draw_setup_screen(b, state); };
    run_screen(setup);
}
