// The replay shelf's rows; see shelf_rows.h.
#include "screens/shelf_rows.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

#include "game/version.h"
#include "input/replay_format.h"

// The last part of path.
static std::string name_of(const std::string &path)
{
    // rfind gives npos when the path has no '/', and npos + 1 wraps to 0, so the whole path comes
    // back: "replays/a.rec" gives "a.rec", "a.rec" gives "a.rec".
    return path.substr(path.rfind('/') + 1);
}

// Opens the folder called name in the folder at fd, never through a link; -1 and errno otherwise.
static int open_folder_at(int fd, const char *name)
{
    // O_NOFOLLOW makes the open fail when the last part of the name is a symbolic link. O_CLOEXEC
    // keeps the descriptor out of a process started again through execv.
    return openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// What an opening of a folder that failed says.
static std::string folder_fault(const std::string &dir)
{
    return dir + ": " + (errno == ELOOP || errno == ENOTDIR ? "a symbolic link or a file, not a folder" : strerror(errno));
}

std::string ShelfFolder::open(const std::string &dir)
{
    // Reopening closes the descriptors held before, so each call starts from nothing. An empty dir
    // leaves both at -1, and list then finds no rows.
    close_all();
    dir_ = dir;
    if (dir.empty())
        return "";
    fd_ = open_folder_at(AT_FDCWD, dir.c_str());
    if (fd_ < 0)
        return errno == ENOENT ? "" : folder_fault(dir);
    kept_ = open_folder_at(fd_, "kept");
    // A missing kept/ is normal, since keep_or_put_back makes it later. Any other failure is
    // reported, while fd_ stays open so the main folder still lists.
    return kept_ < 0 && errno != ENOENT ? folder_fault(dir + "/kept") : "";
}

void ShelfFolder::close_all(void)
{
    if (fd_ >= 0)
        close(fd_);
    if (kept_ >= 0)
        close(kept_);
    fd_ = kept_ = -1;
}

// Adds a row for each recording of the folder at fd: a regular file of the game's names.
void ShelfFolder::list_folder(int fd, const std::string &at, bool kept, std::vector<ShelfRow> *rows) const
{
    // fdopendir takes over the descriptor it is given and closedir closes it. Opening "." gives a
    // second descriptor, so fd_ stays open for remove and keep_or_put_back.
    int own = fd < 0 ? -1 : openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *d = own < 0 ? nullptr : fdopendir(own);
    if (!d) {
        if (own >= 0)
            close(own);
        return;
    }
    while (dirent *entry = readdir(d)) {
        ShelfRow row;
        struct stat about;
        if (!read_recording_name(entry->d_name, &row.recorded))
            continue;
        // When the file system leaves d_type as DT_UNKNOWN, fstatat without following links
        // decides instead. Links, folders and other non-regular entries get no row.
        if (entry->d_type != DT_REG &&
            (entry->d_type != DT_UNKNOWN || fstatat(dirfd(d), entry->d_name, &about, AT_SYMLINK_NOFOLLOW) != 0 ||
             !S_ISREG(about.st_mode)))
            continue;
        row.path = at + "/" + entry->d_name;
        row.kept = kept;
        rows->push_back(std::move(row));
    }
    closedir(d);
}

std::vector<ShelfRow> ShelfFolder::list(void) const
{
    std::vector<ShelfRow> rows;
    list_folder(fd_, dir_, false, &rows);
    list_folder(kept_, dir_ + "/kept", true, &rows);
    auto key = [](const ShelfRow &r) { return std::make_tuple(r.recorded.when, r.recorded.sequence, r.kept); };
    // The tuples compare in descending order: later time first, then higher sequence, then kept
    // before unkept. Two rows of the same time with sequences 3 and 1 list 3 first.
    std::sort(rows.begin(), rows.end(), [&](const ShelfRow &a, const ShelfRow &b) { return key(a) > key(b); });
    return rows;
}

std::string ShelfFolder::remove(const ShelfRow &row) const
{
    // The file is removed by its bare name in the folder descriptor opened earlier, not through
    // the path string.
    int fd = row.kept ? kept_ : fd_;
    if (fd < 0 || unlinkat(fd, name_of(row.path).c_str(), 0) != 0)
        return row.path + ": " + strerror(fd < 0 ? ENOENT : errno);
    return "";
}

// Moves name from the folder at from into the one at to, never over a file there.
static int move_without_replacing(int from, int to, const std::string &name)
{
    // With RENAME_NOREPLACE the move fails with EEXIST when the target name is taken, and both
    // files stay as they were.
    if (renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)   // a file system without it: a link made, then the old one gone
        return -1;
    // linkat also refuses an existing target, so this fallback doesn't overwrite either.
    if (linkat(from, name.c_str(), to, name.c_str(), 0) != 0)
        return -1;
    return unlinkat(from, name.c_str(), 0);
}

std::string ShelfFolder::keep_or_put_back(ShelfRow *row)
{
    if (fd_ < 0)
        return row->path + ": " + strerror(ENOENT);
    if (kept_ < 0) {
        // kept/ is made at the first K. EEXIST is accepted when it appeared since open; it is then
        // opened without following a link.
        if (mkdirat(fd_, "kept", 0755) != 0 && errno != EEXIST)
            return dir_ + "/kept: " + strerror(errno);
        kept_ = open_folder_at(fd_, "kept");
        if (kept_ < 0)
            return folder_fault(dir_ + "/kept");
    }
    std::string name = name_of(row->path);
    if (move_without_replacing(row->kept ? kept_ : fd_, row->kept ? fd_ : kept_, name) != 0)
        return row->path + ": " + strerror(errno);
    // The row changes only after the move succeeded. Its path is rebuilt from dir_, so it reads
    // dir/kept/name or dir/name.
    row->kept = !row->kept;
    row->path = dir_ + (row->kept ? "/kept/" : "/") + name;
    return "";
}

void read_shelf_row(ShelfRow *row)
{
    if (row->read)
        return;
    // The row is marked read before reading, so a damaged file is read once and not again on every
    // draw.
    row->read = true;
    Replay replay;
    row->fault = read_replay_file(row->path.c_str(), game_version(), &replay);
    // The version is noted even when reading failed, and row_text shows it ahead of the fault.
    if (!replay.game_version.empty() && !reads_version(replay.game_version, game_version()))
        row->version = replay.game_version;
    if (row->fault.empty()) {
        row->players = replay.players;
        row->length_ms = replay.end.t;
        row->how = replay.how;
    }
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
    if (!row.version.empty())
        return text + "OUTRA VERSAO DO JOGO: " + row.version;
    if (!row.fault.empty())
        return text + "DANIFICADO: " + row.fault;
    char length[32];
    // For example 65432 ms gives 65 s, which is printed as " 1:05".
    long seconds = row.length_ms / 1000;
    snprintf(length, sizeof length, "%2ld:%02ld", seconds / 60, seconds % 60);
    return text + (row.players == 1 ? "1 JOGADOR  " : "2 JOGADORES") + "  " + length + "  " + ending_words(row.how);
}
