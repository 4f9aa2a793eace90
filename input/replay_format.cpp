// Writing and reading replay files; see replay_format.h.
#include "input/replay_format.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"
#include "stage/game_end.h"

namespace {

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

// A decimal number read from a replay: its value, or why it is none.
enum class Number { OK, NOT_DIGITS, TOO_LARGE };

// Reads a decimal number of at most `limit`.
Number read_number(const std::string &word, unsigned long limit, unsigned long *value)
{
    if (word.empty())
        return Number::NOT_DIGITS;
    for (char c : word)
        if (c < '0' || c > '9')
            return Number::NOT_DIGITS;
    if (word.size() > 12)   // past any limit, before the sum could overflow
        return Number::TOO_LARGE;
    unsigned long n = 0;
    for (char c : word)
        n = n * 10 + (unsigned long)(c - '0');
    if (n > limit)
        return Number::TOO_LARGE;
    *value = n;
    return Number::OK;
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

// True for the words of a whole end line: a time, "end", a checksum and how.
bool is_end_line(const std::vector<std::string> &words)
{
    unsigned checksum;
    return words.size() == 4 && words[1] == "end" && read_checksum(words[2], &checksum) && end_cause_named(words[3]) != EndCause::NONE;
}

std::string seconds(long ms)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}

// The reader's progress through a replay's text, a piece at a time.
struct Reader {
    Replay *replay;
    const char *game_version;
    size_t lines = 0;                 // whole lines read
    std::vector<std::string> header;  // lines 2 to 4, until the header is read
    unsigned held = 0;                // the frame's bits after the latest change
    long last_t = -1;                 // the latest time read
    long last_change = -1;            // the time of the latest change line
    long next_check = REPLAY_CHECK_MS;   // the time of the next check due
    bool ended = false;
    std::string partial;   // the line being read, at most MAX_REPLAY_LINE + 1 bytes
    bool overlong = false;   // the line being read is longer than that
    std::string fault;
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
        bool held = r->held >> f & 1u;
        if (held == (w[0] == '+'))
            return std::string(frame_field_name(f)) + (held ? " pressed while held" : " let go while not held");
        r->held ^= 1u << f;
    }
    r->replay->changes.push_back({(int)t, r->held});
    r->last_change = t;
    return "";
}

// Reads a check line at t, which must be the check due.
std::string read_check(Reader *r, const std::vector<std::string> &words, long t)
{
    ReplayMark mark = {t, 0};
    if (words.size() != 3 || !read_checksum(words[2], &mark.checksum))
        return "a check needs one checksum of eight hexadecimal digits";
    if (t % REPLAY_CHECK_MS != 0)
        return "a check off the 10 s grid, at " + std::to_string(t);
    if (t < r->next_check)
        return "two checks at " + std::to_string(t);
    r->replay->checks.push_back(mark);
    r->next_check = t + REPLAY_CHECK_MS;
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
    unsigned long t = 0;
    Number time = read_number(words[0], MAX_REPLAY_MS, &t);
    if (time == Number::NOT_DIGITS)
        return "not a time: '" + words[0].substr(0, 40) + "'";
    if (time == Number::TOO_LARGE)
        return "a time too large: '" + words[0].substr(0, 40) + "' (a replay is a day at most)";
    if (t % REPLAY_STEP_MS != 0)
        return "a time off the steps' 10 ms grid: " + words[0];
    if ((long)t < r->last_t)
        return "times go back, " + std::to_string(t) + " after " + std::to_string(r->last_t);
    if ((long)t > r->next_check)
        return "no check at " + seconds(r->next_check);
    r->last_t = (long)t;
    if (words.size() >= 2 && words[1] == "check")
        return read_check(r, words, (long)t);
    if (words.size() >= 2 && words[1] == "end") {
        if (!is_end_line(words))
            return "an end needs a checksum and victory, game-over, escape, closed, signal, peer-lost or desync";
        read_checksum(words[2], &r->replay->end.checksum);
        r->replay->end.t = (long)t;
        r->replay->how = words[3];
        r->ended = true;
        return "";
    }
    return read_change(r, words, (long)t);
}

// Reads the first line: the format and its version.
std::string read_magic(const std::string &line)
{
    std::vector<std::string> magic = words_of(line);
    if (magic.size() != 3 || magic[0] != "quebrapau" || magic[1] != "replay")
        return "not a replay file";
    unsigned long number;
    Number read = read_number(magic[2], 1000000, &number);
    if (read == Number::NOT_DIGITS)
        return "a format version that is not a number";
    if (read == Number::TOO_LARGE || number != (unsigned long)REPLAY_FORMAT)
        return "format version " + magic[2].substr(0, 40) + ", this game reads version " + std::to_string(REPLAY_FORMAT);
    return "";
}

// Reads lines 2 to 4 of the header into the replay.
std::string read_header(const std::vector<std::string> &lines, const char *game_version, Replay *replay)
{
    std::vector<std::string> game = words_of(lines[0]), players = words_of(lines[1]), seed = words_of(lines[2]);
    if (game.size() != 2 || game[0] != "game")
        return "line 2: no game version";
    replay->game_version = game[1];   // kept when it is another: the caller may say which
    if (!reads_version(game[1], game_version))
        return "recorded by version " + game[1].substr(0, 40) + " of the game, this is " + game_version;
    if (players.size() != 2 || players[0] != "players" || (players[1] != "1" && players[1] != "2"))
        return "line 3: players must be 1 or 2";
    if (seed.size() != 2 || seed[0] != "seed")
        return "line 4: no seed";
    unsigned long seed_value = 0;
    Number number = read_number(seed[1], 4294967295ul, &seed_value);
    if (number == Number::NOT_DIGITS)
        return "line 4: no seed";
    if (number == Number::TOO_LARGE)
        return "line 4: a seed too large: '" + seed[1].substr(0, 40) + "' (at most 4294967295)";
    replay->players = players[1][0] - '0';
    replay->seed = (unsigned)seed_value;
    return "";
}

// Reads line 5 when it names the assist: "assist on" (or "assist off").
std::string read_assist(const std::string &line, Replay *replay)
{
    std::vector<std::string> words = words_of(line);
    if (words.size() != 2 || words[0] != "assist" || (words[1] != "on" && words[1] != "off"))
        return "line 5: the assist is on or off";
    replay->assist = words[1] == "on";
    return "";
}

// Reads one whole line, its newline taken off (and one CR before it).
std::string take_line(Reader *r, std::string line)
{
    size_t n = ++r->lines;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    for (unsigned char c : line)
        if (c < ' ' || c > '~')
            return n == 1 ? "not a replay file" : "line " + std::to_string(n) + ": not plain text";
    if (n == 1)
        return read_magic(line);
    if (n <= 4) {
        r->header.push_back(line);
        return n == 4 ? read_header(r->header, r->game_version, r->replay) : "";
    }
    if (n == 5 && line.compare(0, 6, "assist") == 0)
        return read_assist(line, r->replay);
    if (line.empty() || line[0] == '#')
        return "";
    std::string fault = read_event(r, line);
    return fault.empty() ? "" : "line " + std::to_string(n) + ": " + fault;
}

// The fault of a line longer than MAX_REPLAY_LINE.
std::string overlong_line(const Reader &r)
{
    return r.lines == 0 ? "not a replay file"
                        : "line " + std::to_string(r.lines + 1) + ": longer than " + std::to_string(MAX_REPLAY_LINE) +
                              " bytes";
}

// Reads the next piece of the text; r->fault says what is wrong, and then nothing more is read.
void feed(Reader *r, const char *data, size_t size)
{
    while (size > 0 && r->fault.empty()) {
        const char *newline = (const char *)memchr(data, '\n', size);
        size_t piece = newline ? (size_t)(newline - data) : size;
        if (r->overlong || r->partial.size() + piece > MAX_REPLAY_LINE + 1)   // room for a CR
            r->overlong = true;
        else
            r->partial.append(data, piece);
        if (newline) {
            r->fault = r->overlong ? overlong_line(*r) : take_line(r, r->partial);
            r->partial.clear();
            r->overlong = false;
            piece++;
        }
        data += piece;
        size -= piece;
    }
}

// The text has ended: its last line, when it has no newline, and what is missing.
// Past the header, a last line without a newline is the one a cut broke, unless it is
// a whole end line.
void finish(Reader *r)
{
    if (!r->fault.empty())
        return;
    if (!r->partial.empty() || r->overlong) {
        std::string last = r->partial;
        if (!last.empty() && last.back() == '\r')
            last.pop_back();
        bool cut = r->lines >= 4 && !r->ended && (r->overlong || !is_end_line(words_of(last)));
        if (!cut)
            r->fault = r->overlong ? overlong_line(*r) : take_line(r, r->partial);
        if (!r->fault.empty())
            return;
    }
    if (r->lines == 0)
        r->fault = "empty";
    else if (r->lines < 4)
        r->fault = "cut short in its header";
    else if (!r->ended) {
        // The last step the file vouches for: the one before a check that the cut lost.
        Replay *replay = r->replay;
        replay->cut_short = true;
        long last = std::max(r->last_t, 0L);
        replay->end.t = last == r->next_check ? last - REPLAY_STEP_MS : last;
    }
}

}   // namespace

bool reads_version(const std::string &version, const char *game_version)
{
    for (const char *same : SAME_GAME_VERSIONS)
        if (version == same)
            return true;
    return version == game_version;
}

InputFrame frame_of_change(const ReplayChange &change)
{
    InputFrame frame = empty_frame();
    for (int f = 0; f < FRAME_FIELDS; f++)
        *frame_field(&frame, f) = change.held >> f & 1u;
    return frame;
}

unsigned bits_of_frame(const InputFrame &frame)
{
    InputFrame copy = frame;
    unsigned bits = 0;
    for (int f = 0; f < FRAME_FIELDS; f++)
        bits |= (unsigned)*frame_field(&copy, f) << f;
    return bits;
}

std::string replay_header(const char *game_version, int players, unsigned seed, bool assist)
{
    return "quebrapau replay " + std::to_string(REPLAY_FORMAT) + "\ngame " + game_version + "\nplayers " +
           std::to_string(players) + "\nseed " + std::to_string(seed) + "\n" + (assist ? "assist on\n" : "");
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
    Reader reader;
    reader.replay = replay;
    reader.game_version = game_version;
    feed(&reader, text.data(), text.size());
    finish(&reader);
    return reader.fault;
}

std::string read_replay_file(const char *path, const char *game_version, Replay *replay)
{
    *replay = Replay();
    Reader reader;
    reader.replay = replay;
    reader.game_version = game_version;
    int fd = open_regular(path, "replay file", &reader.fault);
    if (fd < 0)
        return reader.fault;
    int64_t size = file_size(fd);
    if (size < 0)
        reader.fault = std::string("cannot be read: ") + strerror(errno);
    else if (size > MAX_REPLAY_BYTES)
        reader.fault = "too large for a replay (" + std::to_string((long long)size) + " bytes)";
    char piece[1 << 16];
    long total = 0;
    while (reader.fault.empty()) {
        ssize_t got = read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reader.fault = std::string("cannot be read: ") + strerror(errno);
        if (got <= 0)
            break;
        total += got;
        if (total > MAX_REPLAY_BYTES)
            reader.fault = "too large for a replay (more than " + std::to_string(MAX_REPLAY_BYTES) + " bytes)";
        else
            feed(&reader, piece, (size_t)got);
    }
    close(fd);
    if (reader.fault.empty())
        finish(&reader);
    return reader.fault;
}
