// The replay shelf; see replay_shelf.h.
#include "screens/replay_shelf.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/lettering.h"
#include "input/recorder.h"
#include "platform/audio.h"
#include "platform/audio_library.h"
#include "platform/frame_size.h"
#include "platform/timers.h"
#include "platform/window_watch.h"
#include "screens/screen_loop.h"
#include "screens/start_again.h"

// The environment entry that carries the replay watched from the shelf to the
// watching process, and back to the menu's process that opens the shelf at its row.
static const char *const SHELF_ENTRY = "QUEBRAPAU_SHELF";

// How many rows the shelf shows at once.
static const int ROWS_SHOWN = 12;

ShelfAction shelf_press(ShelfState *s, int k)
{
    bool was_confirming = s->confirming;
    s->confirming = false;
    s->note.clear();
    int count = (int)s->rows.size();
    if (k == KEY_ESC)
        return ShelfAction::LEAVE;
    if (count == 0)
        return ShelfAction::NONE;
    if (k == KEY_UP || k == KEY_DOWN) {
        s->chosen = (s->chosen + (k == KEY_UP ? count - 1 : 1)) % count;
        return ShelfAction::NONE;
    }
    const ShelfRow &row = s->rows[(size_t)s->chosen];
    if (k == KEY_ENTER) {
        if (row.fault.empty())
            return ShelfAction::WATCH;
        s->note = row.version.empty() ? "ESTE REPLAY ESTA DANIFICADO" : "ESTE REPLAY E DE OUTRA VERSAO DO JOGO";
        return ShelfAction::NONE;
    }
    if (k == KEY_K)
        return ShelfAction::KEEP;
    if (k == KEY_DEL) {
        if (was_confirming)
            return ShelfAction::REMOVE;
        s->confirming = true;
        s->note = "DELETE DE NOVO APAGA ESTE REPLAY";
    }
    return ShelfAction::NONE;
}

// The first row shown: the chosen one kept in the middle where the list allows.
static int first_shown(const ShelfState &s)
{
    return std::max(0, std::min(s.chosen - ROWS_SHOWN / 2, (int)s.rows.size() - ROWS_SHOWN));
}

void read_rows_shown(ShelfState *s)
{
    int first = first_shown(*s);
    for (int i = first; i < (int)s->rows.size() && i < first + ROWS_SHOWN; i++)
        read_shelf_row(&s->rows[(size_t)i]);
}

// Draws a row's line at y: whole when it names another version (smaller when it must
// be), cut to the frame otherwise.
static void draw_row(BITMAP *b, const ShelfRow &row, bool on, int y, int colour)
{
    std::string line = (on ? ">" : " ") + row_text(row);
    int scale = 2;
    if (!row.version.empty() && big_text_width(line, scale) > FRAME_W - 48)
        scale = 1;
    else if (line.size() > 60)
        line = line.substr(0, 57) + "...";
    draw_big_text(b, line, 24, y + (scale == 1 ? 4 : 0), scale, colour);
}

void draw_shelf(BITMAP *b, const ShelfState &s)
{
    const int back = makecol(16, 14, 36), title = makecol(255, 226, 110), text = makecol(230, 230, 240),
              chosen = makecol(120, 230, 255), damaged = makecol(255, 120, 100), hint = makecol(240, 150, 60),
              other = makecol(150, 150, 165);
    clear_to_color(b, back);
    draw_big_text(b, "REPLAYS", (FRAME_W - big_text_width("REPLAYS", 6)) / 2, 24, 6, title);
    if (s.rows.empty())
        draw_big_text(b, "NENHUM JOGO GRAVADO", 80, 200, 3, text);
    int first = first_shown(s);
    for (int i = first; i < (int)s.rows.size() && i < first + ROWS_SHOWN; i++) {
        const ShelfRow &row = s.rows[(size_t)i];
        bool on = i == s.chosen;
        int colour = on ? chosen : row.fault.empty() ? text : row.version.empty() ? damaged : other;
        draw_row(b, row, on, 110 + (i - first) * 40, colour);
    }
    draw_big_text(b, s.note, 24, 610, 3, damaged);
    draw_big_text(b, "CIMA E BAIXO ESCOLHEM - ENTER ASSISTE - K GUARDA (*)", 24, 670, 2, hint);
    draw_big_text(b, "DELETE APAGA - ESC VOLTA AO MENU", 24, 705, 2, hint);
}

// The folder of path, and its file name.
static std::pair<std::string, std::string> split_path(const std::string &path)
{
    size_t slash = path.rfind('/');
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Ends this process's window and sound and starts it again to watch the replay at
// path; returns only when that fails.
static void watch(const std::string &path)
{
    setenv(SHELF_ENTRY, path.c_str(), 1);
    sched_stop();
    stop_watching_window();
    stop_audio();
    allegro_exit();
    start_again_with({"--replay", path});
    unsetenv(SHELF_ENTRY);
    exit(1);   // the window is gone: nothing is left to come back to
}

// The row of the replay at path, or 0.
static int row_of(const std::vector<ShelfRow> &rows, const std::string &path)
{
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].path == path || split_path(rows[i].path).second == split_path(path).second)
            return (int)i;
    return 0;
}

void open_shelf(ShelfState *s, const std::string &dir)
{
    std::string fault = s->folder.open(dir);
    if (!fault.empty()) {
        fprintf(stderr, "quebrapau: %s\n", fault.c_str());
        s->note = "A PASTA DE REPLAYS NAO PODE SER LIDA";
    }
    s->rows = s->folder.list();
    s->chosen = 0;
}

void carry_out_on_row(ShelfState *s, ShelfAction action)
{
    if ((action != ShelfAction::KEEP && action != ShelfAction::REMOVE) || s->rows.empty())
        return;
    ShelfRow &row = s->rows[(size_t)s->chosen];
    std::string error = action == ShelfAction::KEEP ? s->folder.keep_or_put_back(&row) : s->folder.remove(row);
    if (!error.empty()) {
        fprintf(stderr, "quebrapau: %s\n", error.c_str());
        s->note = "NAO FOI POSSIVEL";
        return;
    }
    if (action == ShelfAction::REMOVE) {
        s->rows.erase(s->rows.begin() + s->chosen);
        s->chosen = std::min(s->chosen, std::max(0, (int)s->rows.size() - 1));
    }
}

void run_replay_shelf_at(const std::string &chosen)
{
    ShelfState state;
    open_shelf(&state, replay_directory());
    state.chosen = chosen.empty() ? 0 : row_of(state.rows, chosen);
    Screen screen;
    screen.press = [&](int k) {
        read_rows_shown(&state);   // the row chosen is read before a key acts on it
        ShelfAction action = shelf_press(&state, k);
        if (k == KEY_UP || k == KEY_DOWN)
            play_effect(Effect::MENU_MOVE);
        if (action == ShelfAction::WATCH)
            watch(state.rows[(size_t)state.chosen].path);
        carry_out_on_row(&state, action);
        return action == ShelfAction::LEAVE ? ScreenVerdict::LEAVE : ScreenVerdict::STAY;
    };
    screen.draw = [&](BITMAP *b) {
        read_rows_shown(&state);
        draw_shelf(b, state);
    };
    run_screen(screen);
}

void run_replay_shelf(void)
{
    run_replay_shelf_at("");
}

void come_back_to_shelf(void)
{
    const char *path = getenv(SHELF_ENTRY);
    if (!path)
        return;
    std::string chosen = path;
    unsetenv(SHELF_ENTRY);
    run_replay_shelf_at(chosen);
}

void back_to_shelf_after_replay(void)
{
    if (getenv(SHELF_ENTRY))
        start_again_without(2);   // the "--replay FILE" the shelf added
}

bool watching_from_shelf(void)
{
    return getenv(SHELF_ENTRY) != nullptr;
}
