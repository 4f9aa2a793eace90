// The player's options file; see options_file.h.
#include "screens/options_file.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio.h"
#include "platform/files.h"

// One name serves both reading and writing: the reader matches the line "[options]" built from it,
// and the saver writes the same header, so a file this code saves is always read back in full.
static const char *const SECTION = "options";

// The largest options file read: a file written by hand is a few lines.
static const size_t MOST_BYTES = 64 * 1024;

// The path is built on the folder xdg_dir gives; when that folder is empty the path is empty,
// which load_options_file treats as no file (defaults, no fault) and save_options_file as a
// refusal.
std::string options_file_path(void)
{
    std::string config = xdg_dir("XDG_CONFIG_HOME", ".config");
    return config.empty() ? "" : config + "/quebrapau/options.cfg";
}

// Reads yes/no words (on, off, true, false, 1, 0); false when value is none of them.
static bool read_switch(const std::string &value, bool *on)
{
    // Each yes-word stands at the same index as its no-word, so one loop of four checks both
    // lists. Matching is exact and case-sensitive: "Yes" or "ON" is refused.
    static const char *const YES[] = {"yes", "on", "true", "1"}, *const NO[] = {"no", "off", "false", "0"};
    for (int i = 0; i < 4; i++) {
        if (value == YES[i] || value == NO[i]) {
            *on = value == YES[i];
            return true;
        }
    }
    return false;
}

// Reads a whole number from 0 to 10; false otherwise.
static bool read_level(const std::string &value, int *level)
{
    char *end = nullptr;
    // On overflow strtol gives LONG_MAX, so "99999999999" fails the n > 10 test. "7x" fails the
    // end test, and "" fails before strtol's result is used.
    long n = strtol(value.c_str(), &end, 10);
    // A leading sign is refused outright, so "-0" and "+5" are bad. With no sign allowed, no
    // lower-bound test is needed for the range 0 to 10.
    if (value.empty() || *end != '\0' || value[0] == '+' || value[0] == '-' || n > 10)
        return false;
    *level = (int)n;
    return true;
}

// Reads a scale from MIN_SCALE to MAX_SCALE; false otherwise.
static bool read_scale_value(const std::string &value, double *scale)
{
    char *end = nullptr;
    double s = strtod(value.c_str(), &end);
    // The finiteness test matters because "nan" parses, and NaN compares false against both
    // bounds, so without it NaN would pass the range test.
    if (value.empty() || *end != '\0' || !std::isfinite(s) || s < MIN_SCALE || s > MAX_SCALE)
        return false;
    *scale = s;
    return true;
}

// Each reader writes into s only on success, so a refused value leaves the default, or an earlier
// good entry for the same key, standing. Example: "music = 11" returns "give a whole number from 0
// to 10" and s->music keeps its value.
std::string read_setting(const std::string &key, const std::string &value, Settings *s)
{
    if (key == "scale")
        return read_scale_value(value, &s->scale) ? "" : "give a number from 0.25 to 4, for example 0.75 or 2";
    if (key == "fullscreen")
        return read_switch(value, &s->fullscreen) ? "" : "give yes or no";
    if (key == "record")
        return read_switch(value, &s->record) ? "" : "give yes or no";
    if (key == "router")
        return read_switch(value, &s->router) ? "" : "give yes or no";
    if (key == "assist")
        return read_switch(value, &s->assist) ? "" : "give yes or no";
    if (key == "music")
        return read_level(value, &s->music) ? "" : "give a whole number from 0 to 10";
    if (key == "effects")
        return read_level(value, &s->effects) ? "" : "give a whole number from 0 to 10";
    if (key == "after_game") {
        if (value != "quit" && value != "menu")
            return "give quit or menu";
        s->after_game = value == "menu" ? AfterGame::MENU : AfterGame::QUIT;
        return "";
    }
    return "no such option (scale, fullscreen, music, effects, record, after_game, router, assist)";
}

// The text between the first and last non-blank characters of [from, to).
static std::string trimmed(const char *from, const char *to)
{
    // The cast to unsigned char keeps isspace defined for bytes above 127, such as those of UTF-8
    // letters.
    while (from < to && isspace((unsigned char)*from))
        from++;
    while (to > from && isspace((unsigned char)to[-1]))
        to--;
    return std::string(from, to);
}

// An entry of [options] as the file gives it: its key, its value and its line.
struct Entry {
    std::string key;
    std::string value;
    int line;
};

// The entries of [options], in the file's order, read line by line. The library's
// configuration routines are not used: on some files they corrupt their own memory.
static std::vector<Entry> entries_of(const char *data, size_t size)
{
    std::vector<Entry> entries;
    bool inside = false;
    int number = 0;
    for (const char *at = data, *end = data + size; at < end; number++) {
        const char *eol = (const char *)memchr(at, '\n', end - at);
        // The last line may have no newline; it then runs to the end of the data. A file ending in
        // a newline adds no empty line, because at reaches end and the loop stops.
        eol = eol ? eol : end;
        std::string line = trimmed(at, eol);
        at = eol + 1;
        // Any bracketed line switches sections. Entries outside [options] are skipped, and a later
        // "[options]" starts taking entries again. Entries are kept in file order, so a repeated
        // key ends with its last value.
        if (!line.empty() && line[0] == '[') {
            inside = line == std::string("[") + SECTION + "]";
        } else if (inside && !line.empty() && line[0] != '#') {
            size_t eq = line.find('=');
            // A line with no '=' takes the whole line as key and "" as value. It is then refused
            // by read_setting with a reason, not dropped silently.
            std::string key = trimmed(line.data(), line.data() + (eq == std::string::npos ? line.size() : eq));
            std::string value = eq == std::string::npos ? "" : trimmed(line.data() + eq + 1, line.data() + line.size());
            if (!key.empty())
                entries.push_back({key, value, number + 1});
        }
    }
    return entries;
}

// One line about a bad entry: where it stands, and what is wrong.
static std::string fault_line(const Entry &entry, const std::string &value, const std::string &what)
{
    const std::string &key = entry.key;
    int line = entry.line;
    // The value is cut to 40 bytes plus "...", and control bytes become '?', so each fault stays
    // one short line on standard error.
    std::string shown = value.size() > 40 ? value.substr(0, 40) + "..." : value;
    for (char &c : shown)
        c = (unsigned char)c < 32 || c == 127 ? '?' : c;
    return "options.cfg " + (line > 0 ? "line " + std::to_string(line) + " " : std::string()) + "key " + key +
           ": bad value '" + shown + "': " + what + "; the default stands";
}

// True for UTF-8 text without control bytes, as the game's own files are.
static bool is_text(const char *data, size_t size)
{
    for (size_t i = 0, n; i < size; i += n) {
        n = text_char_length((const unsigned char *)data + i, size - i);
        if (n == 0)
            return false;
    }
    return true;
}

Settings read_options_text(const char *data, size_t size, std::vector<std::string> *faults)
{
    Settings settings;
    // Size is checked before the text scan, so an oversized file is never scanned byte by byte.
    if (size > MOST_BYTES || !is_text(data, size)) {
        faults->push_back(std::string("options.cfg: ") + (size > MOST_BYTES ? "larger than 64 KiB" : "not a text file") +
                          "; the defaults stand");
        return settings;
    }
    size_t bad = 0;
    for (const Entry &entry : entries_of(data, size)) {
        std::string what = read_setting(entry.key, entry.value, &settings);
        // bad counts every refusal, but only the first OPTIONS_PROBLEMS_TOLD get lines. Example:
        // 25 bad entries give 20 lines and then "5 more problems, not told one by one".
        if (!what.empty() && ++bad <= OPTIONS_PROBLEMS_TOLD)
            faults->push_back(fault_line(entry, entry.value, what));
    }
    if (bad > OPTIONS_PROBLEMS_TOLD)
        faults->push_back("options.cfg: " + std::to_string(bad - OPTIONS_PROBLEMS_TOLD) +
                          " more problems, not told one by one");
    return settings;
}

Settings load_options_file(std::vector<std::string> *faults)
{
    std::string path = options_file_path(), data, problem;
    // An empty path is handled as a missing file, so a machine with neither variable set plays
    // with the defaults and reports no fault.
    switch (path.empty() ? FileRead::MISSING : read_bounded_file(path, MOST_BYTES, &data, &problem)) {
    case FileRead::MISSING:
        return Settings();   // no file: the game as it always was
    case FileRead::FAILED:
        faults->push_back("options.cfg: " + problem + "; the defaults stand");
        return Settings();
    case FileRead::READ:
        break;
    }
    return read_options_text(data.data(), data.size(), faults);
}

bool save_options_file(const Settings &s, std::string *error)
{
    std::string path = options_file_path();
    if (path.empty()) {
        *error = "no place for the options file: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    char scale[32];
    // %g writes the scale briefly (0.75 as "0.75", 2 as "2"), which read_scale_value reads back to
    // the same value.
    snprintf(scale, sizeof scale, "%g", s.scale);
    std::string text = std::string("[") + SECTION + "]\n" + "scale = " + scale + "\n" +
                       "fullscreen = " + (s.fullscreen ? "yes" : "no") + "\n" +
                       "music = " + std::to_string(s.music) + "\n" + "effects = " + std::to_string(s.effects) +
                       "\n" + "record = " + (s.record ? "yes" : "no") + "\n" +
                       "after_game = " + (s.after_game == AfterGame::MENU ? "menu" : "quit") + "\n" +
                       "router = " + (s.router ? "yes" : "no") + "\n" +
                       "assist = " + (s.assist ? "yes" : "no") + "\n";
    // A nonzero result is an error number that strerror puts in words.
    if (int failed = replace_file_contents(path, text)) {
        *error = "cannot write " + path + ": " + strerror(failed);
        return false;
    }
    return true;
}

// Music, effects and after_game are not copied: the levels reach the sound through set_levels, and
// after_game stays in the settings.
void settings_into_options(const Settings &s, Options *options)
{
    options->scale = s.scale;
    options->fullscreen = s.fullscreen;
    options->record = s.record;
    options->router = s.router;
    options->assist = s.assist;
}

Settings &settings_in_force(void)
{
    // A function-local static, built with the defaults on first use. Start-up loading and the
    // options screen both write through this one reference.
    static Settings settings;
    return settings;
}

void options_file_then_command_line(int argc, char **argv, Options *options)
{
    std::vector<std::string> faults;
    settings_in_force() = load_options_file(&faults);
    for (const std::string &fault : faults)
        fprintf(stderr, "quebrapau: %s\n", fault.c_str());
    // The command line is parsed over a copy seeded from the file, so flags override file values.
    // *options is replaced only when the verdict is PLAY; otherwise it is left as passed in.
    Options run;
    settings_into_options(settings_in_force(), &run);
    std::string message;
    if (parse_options(argc, argv, &run, &message) == OptionsVerdict::PLAY)
        *options = run;
    // The levels come from the file's settings alone, since the command line is parsed into run,
    // not into these settings.
    set_levels(settings_in_force().music, settings_in_force().effects);
}

