// Writing and reading replay files; see replay_format.h.
#include "input/replay_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

const char *const ENDINGS[] = {"victory", "game-over", "escape", "closed", "signal", "peer-lost", "desync"};

// Splits text at blanks.
std::vector<std::string> words_of(const std::string &line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        size_t stop = line.find(' ', start);
        if (stop == std::string::npos)
            stop = line.size();
        words.push_back(line.substr(start, stop - start));
        at = stop;
    }
    return words;
}

// Reads a decimal number of at most `limit`; false for anything else.
bool read_number(const std::string &word, unsigned long limit, unsigned long *value)
{
    if (word.empty() || word.size() > 10)
        return false;
    unsigned long n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (unsigned long)(c - '0');
    }
    if (n > limit)
        return false;
    *value = n;
    return true;
}

// Reads exactly eight hexadecimal digits.
bool read_checksum(const std::string &word, unsigned *value)
{
    if (word.size() != 8)
        return false;
    unsigned n = 0;
    for (char c : word) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                          : -1;
        if (digit < 0)
            return false;
        n = n * 16 + (unsigned)digit;
    }
    *value = n;
    return true;
}

int field_named(const std::string &name)
{
    for (int f = 0; f < FRAME_FIELDS; f++)
        if (name == frame_field_name(f))
            return f;
    return -1;
}

bool known_ending(const std::string &how)
{
    for (const char *e : ENDINGS)
        if (how == e)
            return true;
    return false;
}

// The reader's progress through the lines after the header.
struct Reader {
    Replay *replay;
    InputFrame held;
    long last_t = -1;        // the latest time read
    long last_change = -1;   // the time of the latest change line
    bool ended = false;
};

// Applies "+name" and "-name" words to the held frame.
std::string read_change(Reader *r, const std::vector<std::string> &words, long t)
{
    if (t == r->last_change)
        return "two change lines at " + std::to_string(t);
    if (words.size() < 2)
        return "a change line with no change";
    for (size_t i = 1; i < words.size(); i++) {
        const std::string &w = words[i];
        int f = w.size() > 1 && (w[0] == '+' || w[0] == '-') ? field_named(w.substr(1)) : -1;
        if (f < 0)
            return "unknown action '" + w.substr(0, 40) + "'";
        bool *held = frame_field(&r->held, f);
        if (*held == (w[0] == '+'))
            return std::string(frame_field_name(f)) + (*held ? " pressed while held" : " let go while not held");
        *held = !*held;
    }
    r->replay->changes.push_back({t, r->held});
    r->last_change = t;
    return "";
}

// Reads one line after the header: a change, a check or the end.
std::string read_event(Reader *r, const std::string &line)
{
    if (r->ended)
        return "a line after the end";
    std::vector<std::string> words = words_of(line);
    if (words.empty())
        return "a line of blanks";
    unsigned long t;
    if (!read_number(words[0], MAX_REPLAY_MS, &t))
        return "not a time: '" + words[0].substr(0, 40) + "'";
    if ((long)t < r->last_t)
        return "times go back, " + std::to_string(t) + " after " + std::to_string(r->last_t);
    r->last_t = (long)t;
    if (words.size() >= 2 && words[1] == "check") {
        ReplayMark mark = {(long)t, 0};
        if (words.size() != 3 || !read_checksum(words[2], &mark.checksum))
            return "a check needs one checksum of eight hexadecimal digits";
        if (!r->replay->checks.empty() && r->replay->checks.back().t == (long)t)
            return "two checks at " + std::to_string(t);
        r->replay->checks.push_back(mark);
        return "";
    }
    if (words.size() >= 2 && words[1] == "end") {
        if (words.size() != 4 || !read_checksum(words[2], &r->replay->end.checksum) || !known_ending(words[3]))
            return "an end needs a checksum and victory, game-over, escape, closed, signal, peer-lost or desync";
        r->replay->end.t = (long)t;
        r->replay->how = words[3];
        r->ended = true;
        return "";
    }
    return read_change(r, words, (long)t);
}

// Reads the four header lines into the replay.
std::string read_header(const std::vector<std::string> &lines, const char *game_version, Replay *replay)
{
    std::vector<std::string> magic = words_of(lines[0]);
    if (magic.size() != 3 || magic[0] != "quebrapau" || magic[1] != "replay")
        return "not a replay file";
    unsigned long number;
    if (!read_number(magic[2], 1000000, &number))
        return "a format version that is not a number";
    if (number != (unsigned long)REPLAY_FORMAT)
        return "format version " + magic[2] + ", this game reads version " + std::to_string(REPLAY_FORMAT);
    if (lines.size() < 4)
        return "cut short in its header";
    std::vector<std::string> game = words_of(lines[1]), players = words_of(lines[2]), seed = words_of(lines[3]);
    if (game.size() != 2 || game[0] != "game")
        return "line 2: no game version";
    if (game[1] != game_version)
        return "recorded by version " + game[1].substr(0, 40) + " of the game, this is " + game_version;
    if (players.size() != 2 || players[0] != "players" || (players[1] != "1" && players[1] != "2"))
        return "line 3: players must be 1 or 2";
    unsigned long seed_value;
    if (seed.size() != 2 || seed[0] != "seed" || !read_number(seed[1], 4294967295ul, &seed_value))
        return "line 4: no seed";
    replay->game_version = game[1];
    replay->players = players[1][0] - '0';
    replay->seed = (unsigned)seed_value;
    return "";
}

// The text's lines, without their newlines; false when a line is not plain text.
bool split_lines(const std::string &text, std::vector<std::string> *lines, size_t *bad_line)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t stop = text.find('\n', at);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(at, stop - at);
        for (unsigned char c : line)
            if (c < ' ' || c > '~') {
                *bad_line = lines->size() + 1;
                return false;
            }
        lines->push_back(line);
        at = stop + 1;
    }
    return true;
}

}   // namespace

std::string replay_header(const char *game_version, int players, unsigned seed)
{
    return "quebrapau replay " + std::to_string(REPLAY_FORMAT) + "\ngame " + game_version + "\nplayers " +
           std::to_string(players) + "\nseed " + std::to_string(seed) + "\n";
}

std::string change_line(long t, const InputFrame &before, const InputFrame &after)
{
    InputFrame was = before, is = after;
    std::string line;
    for (int f = 0; f < FRAME_FIELDS; f++)
        if (*frame_field(&was, f) != *frame_field(&is, f))
            line += std::string(" ") + (*frame_field(&is, f) ? "+" : "-") + frame_field_name(f);
    return line.empty() ? "" : std::to_string(t) + line + "\n";
}

std::string check_line(long t, unsigned checksum)
{
    char line[48];
    snprintf(line, sizeof line, "%ld check %08x\n", t, checksum);
    return line;
}

std::string end_line(long t, unsigned checksum, const char *how)
{
    char line[64];
    snprintf(line, sizeof line, "%ld end %08x %s\n", t, checksum, how);
    return line;
}

std::string parse_replay(const std::string &text, const char *game_version, Replay *replay)
{
    *replay = Replay();
    std::vector<std::string> lines;
    size_t bad_line = 0;
    if (!split_lines(text, &lines, &bad_line))
        return bad_line == 1 ? "not a replay file" : "line " + std::to_string(bad_line) + ": not plain text";
    if (lines.empty())
        return "empty";
    std::string fault = read_header(lines, game_version, replay);
    if (!fault.empty())
        return fault;
    Reader reader = {replay, empty_frame()};
    for (size_t n = 4; n < lines.size(); n++) {
        if (lines[n].empty() || lines[n][0] == '#')
            continue;
        fault = read_event(&reader, lines[n]);
        if (!fault.empty())
            return "line " + std::to_string(n + 1) + ": " + fault;
    }
    return reader.ended ? "" : "cut short: no end line";
}

std::string read_replay_file(const char *path, const char *game_version, Replay *replay)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat about;
    std::string fault;
    if (fstat(fd, &about) != 0)
        fault = strerror(errno);
    else if (S_ISDIR(about.st_mode))
        fault = "is a directory";
    else if (!S_ISREG(about.st_mode))
        fault = "not a regular file";
    else if (about.st_size > MAX_REPLAY_BYTES)
        fault = "too large for a replay (" + std::to_string((long long)about.st_size) + " bytes)";
    std::string text;
    if (fault.empty()) {
        text.resize((size_t)about.st_size);
        ssize_t got = about.st_size > 0 ? read(fd, &text[0], text.size()) : 0;
        if (got < 0)
            fault = strerror(errno);
        else
            text.resize((size_t)got);
    }
    close(fd);
    return fault.empty() ? parse_replay(text, game_version, replay) : fault;
}
