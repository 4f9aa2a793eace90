// Reading and writing the controls file; see controls_file.h.
#include "input/controls_file.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/key_names.h"
#include "platform/files.h"
#include "platform/pads.h"

static const char *const SECTIONS[PLAYERS] = {"player1", "player2"};

// The file the keys in force were read from, and whether it was there.
static std::string loaded_path;
static bool loaded_found = false;

std::string controls_file_path(void)
{
    std::string config = xdg_dir("XDG_CONFIG_HOME", ".config");
    return config.empty() ? "" : config + "/quebrapau/controls.cfg";
}

// ---------------------------------------------------------------- reading

// The sections of the file, in the order met.
enum Section { LOOSE = -2,       // before the first section line
               IGNORED = -1 };   // an unknown or badly written section; else a player

// The reading under way: the result, where each entry came from, and what the lines so far set.
struct Reader {
    ControlsReading result;
    std::string name;
    std::vector<std::pair<int, std::string>> told;   // each problem with its line (0: the whole file)
    int section = LOOSE;
    bool any_section = false;              // a section line, good or bad, was met
    bool player_seen[PLAYERS] = {};        // its section line was met
    int key_line[PLAYERS][ACTIONS] = {};   // the file's line of each entry (0: not found)
    int pad_line[PLAYERS][PAD_ACTIONS] = {};
    bool key_set[PLAYERS][ACTIONS] = {};   // the file chose it (else the default stands)
    bool pad_set[PLAYERS][PAD_ACTIONS] = {};
};

// Records one problem: "name:line: what" (the line left out when 0).
static void problem(Reader *r, int line, const std::string &what)
{
    std::string where = r->name + (line ? ":" + std::to_string(line) : std::string()) + ": ";
    r->told.push_back({line, where + what});
}

// The problems in the order of their lines, the first CONTROLS_PROBLEMS_TOLD of them
// and then one line for the rest, so that a damaged file cannot flood the terminal.
static std::vector<std::string> problems_told(Reader *r)
{
    std::stable_sort(r->told.begin(), r->told.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (size_t i = 0; i < r->told.size() && i < CONTROLS_PROBLEMS_TOLD; i++)
        lines.push_back(r->told[i].second);
    if (r->told.size() > CONTROLS_PROBLEMS_TOLD)
        lines.push_back(r->name + ": " + std::to_string(r->told.size() - CONTROLS_PROBLEMS_TOLD) +
                        " more problems, not told one by one");
    return lines;
}

// Text without blanks at either end.
static std::string trimmed(const std::string &text)
{
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Position of name in a table of n names (any case), or -1.
static int index_in(const char *const *table, int n, const char *name)
{
    for (int i = 0; i < n; i++)
        if (strcasecmp(table[i], name) == 0)
            return i;
    return -1;
}

// A text of the file as a message quotes it: in quotes, on one line, cut short
// (between two characters) when long.
static std::string quoted(const std::string &value)
{
    const size_t MOST = 40;
    std::string text = value;
    if (text.size() > MOST) {
        size_t cut = MOST;
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80)
            cut--;   // not inside a character of several bytes
        text = text.substr(0, cut) + "...";
    }
    for (char &c : text)
        if (c == '\t' || c == '\r')
            c = ' ';
    return "'" + text + "'";
}

// A player's name in a message: "player1 jump".
static std::string entry_name(int player, const char *entry)
{
    return std::string(SECTIONS[player]) + " " + entry;
}

// Reads one key entry of a player; a bad key keeps the default.
static void read_key(Reader *r, int player, int action, const std::string &value, int line)
{
    std::string what = entry_name(player, ACTION_NAMES[action]);
    std::string stands = std::string("; the default ") + key_name(default_controls().keys[player][action]) + " stands";
    int k = key_by_name(value.c_str());
    if (value.empty()) {
        problem(r, line, "no key for " + what + stands);
    } else if (k < 0) {
        problem(r, line, "unknown key " + quoted(value) + " for " + what + stands);
    } else if (reserved_key(k)) {
        problem(r, line, std::string(reserved_key(k)) + " is the game's own key, not " + what + "'s" + stands);
    } else {
        r->result.controls.keys[player][action] = k;
        r->key_line[player][action] = line;
        r->key_set[player][action] = true;
    }
}

// The pad button a number of the file names ("11"), or -1 when it is no digits or
// no bindable button: read digit by digit, never past the largest button.
static int pad_button(const std::string &number)
{
    int b = 0;
    for (char c : number) {
        if (c < '0' || c > '9' || b >= PAD_BUTTONS)
            return -1;
        b = b * 10 + (c - '0');
    }
    return !number.empty() && bindable_pad_button(b) ? b : -1;
}

// The buttons a pad entry lists ("2 4 5") as a mask; 0 when any is not a bindable button.
static unsigned pad_mask(const std::string &value)
{
    unsigned mask = 0;
    for (size_t at = value.find_first_not_of(" \t"); at != std::string::npos;) {
        size_t end = std::min(value.find_first_of(" \t", at), value.size());
        int b = pad_button(value.substr(at, end - at));
        if (b < 0)
            return 0;
        mask |= 1u << b;
        at = value.find_first_not_of(" \t", end);
    }
    return mask;
}

// Reads one pad entry of a player; a bad list keeps the default.
static void read_pad(Reader *r, int player, int pad_action, const std::string &value, int line)
{
    std::string what = entry_name(player, PAD_ACTION_NAMES[pad_action]);
    std::string stands = "; the default " + pad_buttons_text(default_controls().pad_buttons[player][pad_action]) + " stands";
    unsigned mask = pad_mask(value);
    if (value.empty()) {
        problem(r, line, "no pad buttons for " + what + stands);
        return;
    }
    if (!mask) {
        problem(r, line,
                "bad pad buttons " + quoted(value) + " for " + what +
                    " (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\")" + stands);
        return;
    }
    r->result.controls.pad_buttons[player][pad_action] = mask;
    r->pad_line[player][pad_action] = line;
    r->pad_set[player][pad_action] = true;
}

// The line already given for an entry of a player, 0 when none.
static int earlier_line(const Reader *r, int player, int action, int pad_action)
{
    return action >= 0 ? r->key_line[player][action] : r->pad_line[player][pad_action];
}

// Reads a line "name = value" of the section in force, telling what is wrong with it.
static void read_entry_line(Reader *r, const std::string &line, int number)
{
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
        problem(r, number, "no '=' in " + quoted(line) + " (give an entry as \"jump = L\"); it is ignored");
        return;
    }
    std::string entry = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
    if (entry.empty()) {
        problem(r, number, "no entry before '=' in " + quoted(line) + "; it is ignored");
        return;
    }
    if (r->section == LOOSE) {
        problem(r, number, quoted(entry) + " is outside [player1] and [player2]; it is ignored");
        return;
    }
    if (r->section == IGNORED)
        return;   // the section's own line was told
    int player = r->section;
    int action = index_in(ACTION_NAMES, ACTIONS, entry.c_str());
    int pad_action = index_in(PAD_ACTION_NAMES, PAD_ACTIONS, entry.c_str());
    if (action < 0 && pad_action < 0) {
        problem(r, number, "unknown entry " + quoted(entry) + " in [" + SECTIONS[player] + "]; it is ignored");
        return;
    }
    int first = earlier_line(r, player, action, pad_action);
    if (first) {
        problem(r, number, "a second " + quoted(entry) + " in [" + SECTIONS[player] + "] (the first is line " + std::to_string(first) + "); it is ignored");
        return;
    }
    if (action >= 0)
        r->key_line[player][action] = number;   // a later one is a second, even when this one is wrong
    else
        r->pad_line[player][pad_action] = number;
    if (action >= 0)
        read_key(r, player, action, value, number);
    else
        read_pad(r, player, pad_action, value, number);
}

// Reads a section line "[player1]", telling a bad, unknown or second one; the
// entries after it belong to it.
static void read_section_line(Reader *r, const std::string &line, int number)
{
    r->any_section = true;
    r->section = IGNORED;
    std::string inside = line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
    if (inside.find_first_of("[]") != std::string::npos || trimmed(inside).empty()) {
        problem(r, number, "bad section line " + quoted(line) + " (give it as \"[player1]\"); it and its entries are ignored");
        return;
    }
    std::string section = trimmed(inside);
    int player = index_in(SECTIONS, PLAYERS, section.c_str());
    if (player < 0) {
        problem(r, number, "unknown section " + quoted(section) + "; it is ignored");
        return;
    }
    if (r->player_seen[player])
        problem(r, number, std::string("a second [") + SECTIONS[player] + "]; its entries join the first's");
    r->player_seen[player] = true;
    r->section = player;
}

// Reads every line of the text in turn, past the byte order mark some editors put first.
static void read_lines(Reader *r, const char *data, size_t size)
{
    size_t start = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (int number = 1; start < size; number++) {
        const char *end = (const char *)memchr(data + start, '\n', size - start);
        size_t stop = end ? (size_t)(end - data) : size;
        std::string line = trimmed(std::string(data + start, stop - start));
        start = stop + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
            read_section_line(r, line, number);
        else
            read_entry_line(r, line, number);
    }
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

// What is wrong with the text as a whole, or "" when its lines may be read.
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

// Reads the text into the reader: its lines, then the keys and buttons given twice.
static void read_text(Reader *r, const char *data, size_t size)
{
    std::string whole = whole_text_problem(data, size);
    if (!whole.empty()) {
        problem(r, 0, whole + "; the default keys stand");
        return;
    }
    read_lines(r, data, size);
    if (!r->any_section) {
        r->told.clear();
        r->result.controls = default_controls();
        problem(r, 0, "has no [player1] or [player2] section; the default keys stand");
        return;
    }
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
    read_text(&r, data, size);
    r.result.problems = problems_told(&r);
    return r.result;
}

ControlsReading read_controls_file(const std::string &path)
{
    ControlsReading reading;
    reading.controls = default_controls();
    std::string text, unread;
    switch (read_bounded_file(path, CONTROLS_FILE_MAX_BYTES, &text, &unread)) {
    case FileRead::MISSING:
        return reading;
    case FileRead::FAILED:
        reading.found = true;
        reading.problems.push_back(path + ": " + unread + "; the default keys stand");
        return reading;
    case FileRead::READ:
        break;
    }
    return read_controls_text(path, text.data(), text.size());
}

// ---------------------------------------------------------------- writing

bool write_controls_file(const std::string &path, const Controls &controls, std::string *error)
{
    if (path.empty()) {
        *error = "no place for the controls file: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    int failed = replace_file_contents(path, controls_text(controls));
    if (failed) {
        *error = path + ": cannot be written (" + strerror(failed) + ")";
        return false;
    }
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
