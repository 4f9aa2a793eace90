// The replay shelf; see replay_shelf.h.
#include "screens/replay_shelf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
        s->note = "ESTE REPLAY ESTA DANIFICADO";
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

void draw_shelf(BITMAP *b, const ShelfState &s)
{
    const int back = makecol(16, 14, 36), title = makecol(255, 226, 110), text = makecol(230, 230, 240),
              chosen = makecol(120, 230, 255), damaged = makecol(255, 120, 100), hint = makecol(240, 150, 60);
    clear_to_color(b, back);
    draw_big_text(b, "REPLAYS", (FRAME_W - big_text_width("REPLAYS", 6)) / 2, 24, 6, title);
    if (s.rows.empty())
        draw_big_text(b, "NENHUM JOGO GRAVADO", 80, 200, 3, text);
    int first = std::max(0, std::min(s.chosen - ROWS_SHOWN / 2, (int)s.rows.size() - ROWS_SHOWN));
    for (int i = first; i < (int)s.rows.size() && i < first + ROWS_SHOWN; i++) {
        const ShelfRow &row = s.rows[(size_t)i];
        bool on = i == s.chosen;
        std::string line = (on ? ">" : " ") + row_text(row);
        if (line.size() > 60)
            line = line.substr(0, 57) + "...";
        draw_big_text(b, line, 24, 110 + (i - first) * 40, 2, on ? chosen : row.fault.empty() ? text : damaged);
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

std::string keep_or_put_back(const ShelfRow &row)
{
    auto [folder, name] = split_path(row.path);
    std::string to;
    if (row.kept) {
        to = split_path(folder).first + "/" + name;
    } else {
        if (mkdir((folder + "/kept").c_str(), 0755) != 0 && errno != EEXIST)
            return folder + "/kept: " + strerror(errno);
        to = folder + "/kept/" + name;
    }
    if (rename(row.path.c_str(), to.c_str()) != 0)
        return row.path + ": " + strerror(errno);
    return "";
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

// Carries out what a key asked for; the shelf reads its rows again after a change.
static void carry_out(ShelfState *s, ShelfAction action)
{
    if (action == ShelfAction::WATCH)
        watch(s->rows[(size_t)s->chosen].path);
    if (action != ShelfAction::KEEP && action != ShelfAction::REMOVE)
        return;
    const ShelfRow row = s->rows[(size_t)s->chosen];
    std::string error = action == ShelfAction::KEEP ? keep_or_put_back(row)
                        : unlink(row.path.c_str()) == 0 ? ""
                                                        : row.path + ": " + strerror(errno);
    if (!error.empty()) {
        fprintf(stderr, "quebrapau: %s\n", error.c_str());
        s->note = "NAO FOI POSSIVEL";
    }
    s->rows = read_shelf(replay_directory());
    std::string name = split_path(row.path).second;
    s->chosen = action == ShelfAction::KEEP ? row_of(s->rows, name)
                                            : std::min(s->chosen, std::max(0, (int)s->rows.size() - 1));
}

void run_replay_shelf_at(const std::string &chosen)
{
    ShelfState state;
    state.rows = read_shelf(replay_directory());
    state.chosen = chosen.empty() ? 0 : row_of(state.rows, chosen);
    Screen screen;
    screen.press = [&](int k) {
        ShelfAction action = shelf_press(&state, k);
        if (k == KEY_UP || k == KEY_DOWN)
            play_effect(Effect::MENU_MOVE);
        carry_out(&state, action);
        return action == ShelfAction::LEAVE ? ScreenVerdict::LEAVE : ScreenVerdict::STAY;
    };
    screen.draw = [&](BITMAP *b) { draw_shelf(b, state); };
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
