// Reading and writing the controls file; see controls_file.h.
#include "input/controls_file.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "input/key_names.h"

static const char *const SECTIONS[PLAYERS] = {"player1", "player2"};

// The file the keys in force were read from, and whether it was there.
static std::string loaded_path;
static bool loaded_found = false;

std::string controls_file_path(void)
{
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/quebrapau/controls.cfg";
    const char *home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.config/quebrapau/controls.cfg";
    return "";
}

// ---------------------------------------------------------------- where an entry stands

// One line of the file that names a section or an entry.
struct FileLine {
    int number;
    std::string section;   // without brackets; "" before the first section
    std::string name;      // "" for a section's own line
};

// Text without blanks at either end.
static std::string trimmed(const std::string &text)
{
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// The section and entry lines of the text, found as the library reads them, to name
// the line of each problem (the library itself keeps no line numbers).
static std::vector<FileLine> file_lines(const char *data, size_t size)
{
    std::vector<FileLine> lines;
    std::string section;
    size_t start = 0;
    for (int number = 1; start < size; number++) {
        const char *end = (const char *)memchr(data + start, '\n', size - start);
        size_t stop = end ? (size_t)(end - data) : size;
        std::string line = trimmed(std::string(data + start, stop - start));
        start = stop + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            lines.push_back({number, section, ""});
        } else {
            lines.push_back({number, section, trimmed(line.substr(0, line.find('=')))});
        }
    }
    return lines;
}

// The line of the nth (from 0) entry called name in section (both in any case), or 0.
static int line_of(const std::vector<FileLine> &lines, const char *section, const char *name, int nth = 0)
{
    for (const FileLine &l : lines)
        if (strcasecmp(l.section.c_str(), section) == 0 && strcasecmp(l.name.c_str(), name) == 0 && nth-- == 0)
            return l.number;
    return 0;
}

// ---------------------------------------------------------------- reading

// The reading under way: the result, where each entry came from, and the text's lines.
struct Reader {
    ControlsReading result;
    std::string name;
    std::vector<FileLine> lines;
    int key_line[PLAYERS][ACTIONS] = {};   // the file's line of each entry (0: not found)
    int pad_line[PLAYERS][PAD_ACTIONS] = {};
    bool key_set[PLAYERS][ACTIONS] = {};   // the file chose it (else the default stands)
    bool pad_set[PLAYERS][PAD_ACTIONS] = {};
};

// Records one problem: "name:line: what" (the line left out when 0).
static void problem(Reader *r, int line, const std::string &what)
{
    std::string where = r->name + (line ? ":" + std::to_string(line) : std::string()) + ": ";
    r->result.problems.push_back(where + what);
}

// Position of name in a table of n names (any case), or -1.
static int index_in(const char *const *table, int n, const char *name)
{
    for (int i = 0; i < n; i++)
        if (strcasecmp(table[i], name) == 0)
            return i;
    return -1;
}

// A value of the file as a message quotes it: in quotes, cut short when long.
static std::string quoted(const char *value)
{
    std::string text = value;
    if (text.size() > 40)
        text = text.substr(0, 40) + "...";
    return "'" + text + "'";
}

// A player's name in a message: "player1 jump".
static std::string entry_name(int player, const char *entry)
{
    return std::string(SECTIONS[player]) + " " + entry;
}

// Reads one key entry of a player; a bad key keeps the default.
static void read_key(Reader *r, int player, int action, const char *value, int line)
{
    std::string what = entry_name(player, ACTION_NAMES[action]);
    std::string stands = std::string("; the default ") + key_name(default_controls().keys[player][action]) + " stands";
    int k = key_by_name(value);
    if (k < 0) {
        problem(r, line, "unknown key " + quoted(value) + " for " + what + stands);
    } else if (reserved_key(k)) {
        problem(r, line, std::string(reserved_key(k)) + " is the game's own key, not " + what + "'s" + stands);
    } else {
        r->result.controls.keys[player][action] = k;
        r->key_line[player][action] = line;
        r->key_set[player][action] = true;
    }
}

// The buttons a pad entry lists ("2 4 5") as a mask; 0 when any is not a bindable button.
static unsigned pad_mask(const char *value)
{
    unsigned mask = 0;
    const char *p = value;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            return mask;
        char *end = nullptr;
        long b = strtol(p, &end, 10);
        if (end == p || (*end && *end != ' ' && *end != '\t') || !bindable_pad_button((int)b))
            return 0;
        mask |= 1u << b;
        p = end;
    }
}

// Reads one pad entry of a player; a bad list keeps the default.
static void read_pad(Reader *r, int player, int pad_action, const char *value, int line)
{
    unsigned mask = pad_mask(value);
    if (!mask) {
        std::string stands = pad_buttons_text(default_controls().pad_buttons[player][pad_action]);
        problem(r, line,
                "bad pad buttons " + quoted(value) + " for " + entry_name(player, PAD_ACTION_NAMES[pad_action]) +
                    " (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); the default " + stands +
                    " stands");
        return;
    }
    r->result.controls.pad_buttons[player][pad_action] = mask;
    r->pad_line[player][pad_action] = line;
    r->pad_set[player][pad_action] = true;
}

// Reads one entry of a player's section, telling an unknown or repeated one.
static void read_entry(Reader *r, int player, const char *section, const char *entry, int nth)
{
    int line = line_of(r->lines, SECTIONS[player], entry, nth);
    int action = index_in(ACTION_NAMES, ACTIONS, entry);
    int pad_action = index_in(PAD_ACTION_NAMES, PAD_ACTIONS, entry);
    if (action < 0 && pad_action < 0) {
        problem(r, line, "unknown entry " + quoted(entry) + " in [" + SECTIONS[player] + "]; it is ignored");
        return;
    }
    if (nth > 0) {
        problem(r, line, "a second " + quoted(entry) + " in [" + SECTIONS[player] + "]; the first stands");
        return;
    }
    const char *value = get_config_string(section, entry, "");
    if (action >= 0)
        read_key(r, player, action, value, line);
    else
        read_pad(r, player, pad_action, value, line);
}

// How many of the first n names equal names[n] in any case.
static int earlier_same(const char **names, int n)
{
    int same = 0;
    for (int i = 0; i < n; i++)
        same += strcasecmp(names[i], names[n]) == 0;
    return same;
}

// A section's name without its brackets, as the library lists it ("[player1]").
static std::string unbracketed(const char *bracketed)
{
    std::string section = bracketed;
    if (section.size() >= 2 && section.front() == '[' && section.back() == ']')
        section = section.substr(1, section.size() - 2);
    return section;
}

// Reads every entry of one section of the loaded configuration.
static void read_section(Reader *r, const char *bracketed)
{
    std::string section = unbracketed(bracketed);
    int player = index_in(SECTIONS, PLAYERS, section.c_str());
    if (player < 0) {
        problem(r, line_of(r->lines, section.c_str(), ""), "unknown section " + quoted(section.c_str()) + "; it is ignored");
        return;
    }
    const char **entries = nullptr;
    int n = list_config_entries(bracketed, &entries);
    for (int i = 0; i < n; i++)
        read_entry(r, player, bracketed, entries[i], earlier_same(entries, i));
    free_config_entries(&entries);
}

// Tells the entries outside any section.
static void read_loose_entries(Reader *r)
{
    const char **entries = nullptr;
    int n = list_config_entries(nullptr, &entries);
    for (int i = 0; i < n; i++)
        problem(r, line_of(r->lines, "", entries[i], earlier_same(entries, i)),
                quoted(entries[i]) + " is outside [player1] and [player2]; it is ignored");
    free_config_entries(&entries);
}

// Where key i of the fourteen (player one's seven, then player two's) is kept.
static int &key_at(Controls &c, int i) { return c.keys[i / ACTIONS][i % ACTIONS]; }

// One key for two actions: the one the file gave later goes back to its default,
// until no two actions share a key (the defaults share none).
static void settle_shared_keys(Reader *r)
{
    Controls &c = r->result.controls;
    for (bool again = true; again;) {
        again = false;
        for (int j = 1; j < PLAYERS * ACTIONS && !again; j++)
            for (int i = 0; i < j && !again; i++) {
                if (key_at(c, i) != key_at(c, j))
                    continue;
                int undo = r->key_set[j / ACTIONS][j % ACTIONS] ? j : i;
                int other = undo == j ? i : j;
                int p = undo / ACTIONS, a = undo % ACTIONS;
                problem(r, r->key_line[p][a],
                        std::string(key_name(key_at(c, undo))) + " for " + entry_name(p, ACTION_NAMES[a]) +
                            " is already " + entry_name(other / ACTIONS, ACTION_NAMES[other % ACTIONS]) +
                            "'s key; the default " + key_name(default_controls().keys[p][a]) + " stands");
                key_at(c, undo) = default_controls().keys[p][a];
                r->key_set[p][a] = false;
                again = true;
            }
    }
}

// The same for a player's pad buttons: no button for two actions of one pad.
static void settle_shared_buttons(Reader *r, int p)
{
    unsigned *pad = r->result.controls.pad_buttons[p];
    for (bool again = true; again;) {
        again = false;
        for (int j = 1; j < PAD_ACTIONS && !again; j++)
            for (int i = 0; i < j && !again; i++) {
                if (!(pad[i] & pad[j]))
                    continue;
                int undo = r->pad_set[p][j] ? j : i, other = undo == j ? i : j;
                problem(r, r->pad_line[p][undo],
                        "button " + pad_buttons_text(pad[i] & pad[j]) + " for " +
                            entry_name(p, PAD_ACTION_NAMES[undo]) + " is already " +
                            entry_name(p, PAD_ACTION_NAMES[other]) + "'s; the default " +
                            pad_buttons_text(default_controls().pad_buttons[p][undo]) + " stands");
                pad[undo] = default_controls().pad_buttons[p][undo];
                r->pad_set[p][undo] = false;
                again = true;
            }
    }
}

// How many bytes the character at p takes in UTF-8 (n bytes left), or 0 when
// they are no character: a control byte, or a broken or overlong sequence. The
// library's reader loops for ever on some broken sequences, so none reaches it.
static size_t text_char_length(const unsigned char *p, size_t n)
{
    if (p[0] < 0x80)
        return p[0] >= 0x20 || p[0] == '\t' || p[0] == '\n' || p[0] == '\r' ? 1 : 0;
    size_t length = p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                                                   : p[0] >= 0xF0 && p[0] <= 0xF4   ? 4
                                                                                    : 0;
    if (length == 0 || length > n)
        return 0;
    for (size_t i = 1; i < length; i++)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] > 0x8F))
        return 0;   // overlong, or beyond the last character
    return length;
}

// What is wrong with the text as a whole, or "" when the library may read it.
static std::string whole_text_problem(const char *data, size_t size)
{
    if (size > CONTROLS_FILE_MAX_BYTES)
        return "is larger than " + std::to_string(CONTROLS_FILE_MAX_BYTES) + " bytes";
    bool blank = true;
    for (size_t i = 0, n; i < size; i += n) {
        n = text_char_length((const unsigned char *)data + i, size - i);
        if (n == 0)
            return "is not a text file";
        blank = blank && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r');
    }
    return blank ? "is empty" : "";
}

// Reads the loaded configuration's sections into the reader.
static void read_configuration(Reader *r)
{
    const char **sections = nullptr;
    int n = list_config_sections(&sections);
    bool any_player = false;
    for (int i = 0; i < n; i++)
        any_player = any_player || index_in(SECTIONS, PLAYERS, unbracketed(sections[i]).c_str()) >= 0;
    for (int i = 0; i < n && any_player; i++)
        read_section(r, sections[i]);
    free_config_entries(&sections);
    if (!any_player) {
        problem(r, 0, "has no [player1] or [player2] section; the default keys stand");
        return;
    }
    read_loose_entries(r);
    settle_shared_keys(r);
    for (int p = 0; p < PLAYERS; p++)
        settle_shared_buttons(r, p);
}

ControlsReading read_controls_text(const std::string &name, const char *data, size_t size)
{
    Reader r;
    r.name = name;
    r.result.controls = default_controls();
    r.result.found = true;
    std::string whole = whole_text_problem(data, size);
    if (!whole.empty()) {
        problem(&r, 0, whole + "; the default keys stand");
        return r.result;
    }
    r.lines = file_lines(data, size);
    push_config_state();
    set_config_data(data, (int)size);
    read_configuration(&r);
    pop_config_state();
    return r.result;
}

// Reads up to max bytes of fd into data; false on a read error.
static bool read_all(int fd, std::vector<char> *data, size_t max)
{
    data->resize(max);
    size_t got = 0;
    while (got < max) {
        ssize_t n = read(fd, data->data() + got, max - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    data->resize(got);
    return true;
}

// Reads the file into data (at most one byte more than the largest file read); what
// keeps it from being read, or "" when it was.
static std::string read_file(int fd, std::vector<char> *data)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return std::string("cannot be read (") + strerror(errno) + ")";
    if (S_ISDIR(st.st_mode))
        return "is a directory";
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (!read_all(fd, data, CONTROLS_FILE_MAX_BYTES + 1))
        return std::string("cannot be read (") + strerror(errno) + ")";
    return "";
}

ControlsReading read_controls_file(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        ControlsReading missing;
        missing.controls = default_controls();
        return missing;
    }
    std::vector<char> data;
    std::string unread = read_file(fd, &data);
    if (fd >= 0)
        close(fd);
    if (!unread.empty()) {
        ControlsReading bad;
        bad.controls = default_controls();
        bad.found = true;
        bad.problems.push_back(path + ": " + unread + "; the default keys stand");
        return bad;
    }
    return read_controls_text(path, data.data(), data.size());
}

// ---------------------------------------------------------------- writing

// Makes the directories above path that are missing; false when one cannot be made.
static bool make_parent_dirs(const std::string &path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Writes every entry of controls into the file at path through the library.
static void write_entries(const std::string &path, const Controls &controls)
{
    push_config_state();
    set_config_file(path.c_str());
    for (int p = 0; p < PLAYERS; p++) {
        for (int a = 0; a < ACTIONS; a++)
            set_config_string(SECTIONS[p], ACTION_NAMES[a], key_name(controls.keys[p][a]));
        for (int b = 0; b < PAD_ACTIONS; b++)
            set_config_string(SECTIONS[p], PAD_ACTION_NAMES[b], pad_buttons_text(controls.pad_buttons[p][b]).c_str());
    }
    flush_config_file();
    pop_config_state();
}

// Flushes the file at path to the disk; false when it is not there or cannot be.
static bool sync_file(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size > 0 && fsync(fd) == 0;
    close(fd);
    return ok;
}

bool write_controls_file(const std::string &path, const Controls &controls, std::string *error)
{
    if (path.empty()) {
        *error = "no place for the controls file: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::string fresh = path + ".new";
    int fd = make_parent_dirs(path) ? open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd < 0) {
        *error = path + ": cannot be written (" + strerror(errno) + ")";
        return false;
    }
    close(fd);   // empty: the library reads nothing old into the new file
    write_entries(fresh, controls);
    if (!sync_file(fresh) || rename(fresh.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot be written (" + strerror(errno ? errno : EIO) + ")";
        unlink(fresh.c_str());
        return false;
    }
    sync_file(path.substr(0, path.rfind('/') + 1));   // the directory holds the new name
    return true;
}

// ---------------------------------------------------------------- the keys in force

void load_controls(void)
{
    loaded_path = controls_file_path();
    ControlsReading reading = read_controls_file(loaded_path);
    for (const std::string &line : reading.problems)
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
    loaded_found = reading.found;
    set_controls_in_force(reading.controls);
}

bool save_controls(const Controls &controls, std::string *error)
{
    loaded_path = controls_file_path();
    if (!write_controls_file(loaded_path, controls, error))
        return false;
    loaded_found = true;
    set_controls_in_force(controls);
    return true;
}

std::string controls_report(void)
{
    std::string from;
    if (loaded_path.empty())
        from = "# the default keys (no configuration directory: neither XDG_CONFIG_HOME nor HOME is set)\n";
    else if (loaded_found)
        from = "# the keys in force, from " + loaded_path + "\n";
    else
        from = "# the default keys (no file " + loaded_path + ")\n";
    return from + controls_text(controls_in_force());
}
