// The replay shelf's rows; see shelf_rows.h.
#include "screens/shelf_rows.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

#include "game/version.h"
#include "input/replay_format.h"

ShelfRow read_shelf_row(const std::string &path, const RecordingName &recorded, bool kept)
{
    ShelfRow row = {path, recorded, kept, 0, 0, "", ""};
    Replay replay;
    row.fault = read_replay_file(path.c_str(), game_version(), &replay);
    if (row.fault.empty()) {
        row.players = replay.players;
        row.length_ms = replay.end.t;
        row.how = replay.how;
    }
    return row;
}

// Adds the rows of the replays in dir.
static void read_folder(const std::string &dir, bool kept, std::vector<ShelfRow> *rows)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *entry = readdir(d)) {
        RecordingName recorded;
        if (read_recording_name(entry->d_name, &recorded))
            rows->push_back(read_shelf_row(dir + "/" + entry->d_name, recorded, kept));
    }
    closedir(d);
}

std::vector<ShelfRow> read_shelf(const std::string &dir)
{
    std::vector<ShelfRow> rows;
    if (dir.empty())
        return rows;
    read_folder(dir, false, &rows);
    read_folder(dir + "/kept", true, &rows);
    auto key = [](const ShelfRow &r) { return std::make_tuple(r.recorded.when, r.recorded.sequence); };
    std::sort(rows.begin(), rows.end(), [&](const ShelfRow &a, const ShelfRow &b) { return key(a) > key(b); });
    return rows;
}

std::string ending_words(const std::string &how)
{
    if (how == "victory")
        return "VITORIA";
    if (how == "game-over")
        return "FIM DE JOGO";
    return "SAIU";   // escape, or the window closed
}

// When a game was recorded, in local time: "17/12/2026 10:45".
static std::string local_time(time_t moment)
{
    struct tm local;
    localtime_r(&moment, &local);
    char text[32];
    strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
    return text;
}

std::string row_text(const ShelfRow &row)
{
    std::string text = std::string(row.kept ? "* " : "  ") + local_time(row.recorded.when) + "  ";
    if (!row.fault.empty())
        return text + "DANIFICADO: " + row.fault;
    char length[32];
    long seconds = row.length_ms / 1000;
    snprintf(length, sizeof length, "%2ld:%02ld", seconds / 60, seconds % 60);
    return text + (row.players == 1 ? "1 JOGADOR  " : "2 JOGADORES") + "  " + length + "  " + ending_words(row.how);
}
