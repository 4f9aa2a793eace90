// The replay shelf's rows; see shelf_rows.h.
#include "screens/shelf_rows.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

#include "game/session.h"
#include "input/replay_format.h"

static const char *const EXTENSION = ".replay";

// The number written in the digits text[at, at + n); -1 when one is no digit.
static int digits(const std::string &text, size_t at, size_t n)
{
    int value = 0;
    for (size_t i = at; i < at + n; i++) {
        if (!isdigit((unsigned char)text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// True when the date and time are a real moment (days of each month, leap years).
static bool real_moment(const ReplayStamp &s)
{
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (s.year < 1970 || s.month < 1 || s.month > 12 || s.hour < 0 || s.hour > 23 || s.minute < 0 ||
        s.minute > 59 || s.second < 0 || s.second > 59)
        return false;
    bool leap = (s.year % 4 == 0 && s.year % 100 != 0) || s.year % 400 == 0;
    int days = DAYS[s.month - 1] + (s.month == 2 && leap ? 1 : 0);
    return s.day >= 1 && s.day <= days;
}

bool replay_name_stamp(const std::string &name, ReplayStamp *stamp)
{
    const size_t ext = name.size() - std::min(name.size(), strlen(EXTENSION));
    if (name.size() < 15 + strlen(EXTENSION) || name.compare(ext, std::string::npos, EXTENSION) != 0 || name[8] != '-')
        return false;
    ReplayStamp s = {digits(name, 0, 4), digits(name, 4, 2), digits(name, 6, 2),
                     digits(name, 9, 2), digits(name, 11, 2), digits(name, 13, 2), 1};
    if (ext == 18 && name[15] == '-' && name[16] != '0')
        s.number = digits(name, 16, 2);
    else if (ext == 17 && name[15] == '-')
        s.number = digits(name, 16, 1);
    else if (ext != 15)
        return false;
    if (s.number < 1 || (ext > 15 && s.number < 2) || !real_moment(s))
        return false;
    *stamp = s;
    return true;
}

ShelfRow read_shelf_row(const std::string &path, const ReplayStamp &stamp, bool kept)
{
    ShelfRow row = {path, stamp, kept, 0, 0, "", ""};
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
        ReplayStamp stamp;
        if (replay_name_stamp(entry->d_name, &stamp))
            rows->push_back(read_shelf_row(dir + "/" + entry->d_name, stamp, kept));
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
    auto key = [](const ShelfRow &r) {
        const ReplayStamp &s = r.stamp;
        return std::make_tuple(s.year, s.month, s.day, s.hour, s.minute, s.second, s.number);
    };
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

// The stamp's UTC moment in local time, "17/12/2026 10:45".
static std::string local_time(const ReplayStamp &s)
{
    struct tm utc = {};
    utc.tm_year = s.year - 1900;
    utc.tm_mon = s.month - 1;
    utc.tm_mday = s.day;
    utc.tm_hour = s.hour;
    utc.tm_min = s.minute;
    utc.tm_sec = s.second;
    time_t moment = timegm(&utc);
    struct tm local;
    localtime_r(&moment, &local);
    char text[32];
    strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
    return text;
}

std::string row_text(const ShelfRow &row)
{
    std::string text = std::string(row.kept ? "* " : "  ") + local_time(row.stamp) + "  ";
    if (!row.fault.empty())
        return text + "DANIFICADO: " + row.fault;
    char length[32];
    long seconds = row.length_ms / 1000;
    snprintf(length, sizeof length, "%2ld:%02ld", seconds / 60, seconds % 60);
    return text + (row.players == 1 ? "1 JOGADOR  " : "2 JOGADORES") + "  " + length + "  " + ending_words(row.how);
}
