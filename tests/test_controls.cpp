// The players' own keys: the controls file (good, damaged, written), the layouts
// driving the same game as the default keys, and the set-up's choices and refusals.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/controls_picture.h"
#include "game/lettering.h"
#include "game/menu.h"
#include "screens/error_window.h"
#include "screens/menu_keys.h"
#include "screens/setup_keys.h"
#include "game/video.h"
#include "input/controls.h"
#include "input/controls_file.h"
#include "input/key_names.h"
#include "platform/frame_size.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace {

// A directory of this test's own under /tmp, removed at the end.
class TempDir {
public:
    // mkdtemp replaces the X's in place and creates the folder; if it fails, path stays empty.
    TempDir()
    {
        char name[] = "/tmp/quebrapau-controls-XXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    // Removes the folder and everything left in it; the command's exit status is discarded.
    ~TempDir() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

void write_text(const std::string &path, const std::string &text)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on disk when
    // this returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string &path)
{
    // A file that cannot be opened gives an empty string, because nothing is copied from its
    // buffer.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list.
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    // Sorted so that comparisons do not depend on the order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
}

// One key of a player's, for with_keys.
struct KeyChange {
    int player, action, k;
};

// The defaults with some keys changed.
Controls with_keys(std::initializer_list<KeyChange> changes)
{
    Controls c = default_controls();
    for (const KeyChange &change : changes)
        c.keys[change.player][change.action] = change.k;
    return c;
}

// The defaults with a player's pad buttons for one pad action changed.
Controls pad_with(int player, int pad_action, unsigned mask)
{
    Controls c = default_controls();
    // The mask has bit n set for button n, so 1u << 3 stands for button 3.
    c.pad_buttons[player][pad_action] = mask;
    return c;
}

struct FileCase {
    const char *what;
    std::string text;      // the file's bytes
    // The path in front of each line is removed before comparing, so the cases do not depend on
    // the temporary folder.
    std::string problem;   // each line's end after "PATH", one a line ("" : no problem)
    Controls in_force;     // what the reading gives
};

void PrintTo(const FileCase &c, std::ostream *os) { *os << c.what; }

// Cases cover good files and damaged ones. A refused key leaves the default in force, and an
// ignored line changes nothing. Values are cut to 40 characters plus "...". In
// "cut_between_characters", a cut at 40 bytes would split the character that follows the 39 J's,
// so only the J's are shown. A carriage return inside a value is shown as a space. Whole-file
// faults (binary, empty, too large, no section) each give one line with no line number.
const FileCase FILE_CASES[] = {
    {"good", "# laptop\n[player1]\njump = L\nattack = k\n", "",
     with_keys({{0, ACTION_JUMP, KEY_L}, {0, ACTION_ATTACK, KEY_K}})},
    {"byte_order_mark", "\xEF\xBB\xBF[player1]\r\njump = L\r\n", "", with_keys({{0, ACTION_JUMP, KEY_L}})},
    {"swapped_keys_are_no_clash", "[player1]\njump = 0_PAD\nattack = 2_PAD\n", "",
     with_keys({{0, ACTION_JUMP, KEY_0_PAD}, {0, ACTION_ATTACK, KEY_2_PAD}})},
    {"pads", "[player2]\npad_run = 3\npad_jump = 4 5\n", "", [] {
         // Player two's run button is 3; jump gets buttons 4 and 5 ORed into one mask.
         Controls c = pad_with(1, PAD_ACTION_RUN, 1u << 3);
         c.pad_buttons[1][PAD_ACTION_JUMP] = 1u << 4 | 1u << 5;
         return c;
     }()},
    {"unknown_key", "[player1]\njump = FOO\nattack = K\n", ":2: unknown key 'FOO' for player1 jump; the default 2_PAD stands", with_keys({{0, ACTION_ATTACK, KEY_K}})},
    {"long_value", "[player1]\njump = " + std::string(500, 'J') + "\n", ":2: unknown key '" + std::string(40, 'J') + "...' for player1 jump; the default 2_PAD stands", default_controls()},
    {"key_given_twice", "[player2]\nup = Q\n", ":2: Q for player2 up is already player2 run's key; the default R stands", default_controls()},
    {"key_of_the_other_player", "[player1]\n\njump = W\n", ":3: W for player1 jump is already player2 jump's key; the default 2_PAD stands", default_controls()},
    {"game_key", "[player2]\nattack = PAUSE\n", ":2: PAUSE is the game's own key, not player2 attack's; the default E stands", default_controls()},
    {"unknown_entry", "[player1]\nkick = K\n", ":2: unknown entry 'kick' in [player1]; it is ignored", default_controls()},
    {"entry_twice", "[player1]\njump = K\nJUMP = L\n", ":3: a second 'JUMP' in [player1] (the first is line 2); it is ignored", with_keys({{0, ACTION_JUMP, KEY_K}})},
    {"entry_twice_same_case", "[player1]\njump = K\n\njump = L\n", ":4: a second 'jump' in [player1] (the first is line 2); it is ignored", with_keys({{0, ACTION_JUMP, KEY_K}})},
    {"wrong_entry_then_second", "[player1]\njump = FOO\njump = L\n", ":2: unknown key 'FOO' for player1 jump; the default 2_PAD stands\n"
                                                         ":3: a second 'jump' in [player1] (the first is line 2); it is ignored",
     default_controls()},
    {"pad_entry_twice", "[player2]\npad_run = 3\npad_run = 9\n", ":3: a second 'pad_run' in [player2] (the first is line 2); it is ignored", pad_with(1, PAD_ACTION_RUN, 1u << 3)},
    {"section_twice", "[player1]\njump = K\n[player2]\nup = U\n[player1]\nattack = L\n", ":5: a second [player1]; its entries join the first's",
     with_keys({{0, ACTION_JUMP, KEY_K}, {1, ACTION_UP, KEY_U}, {0, ACTION_ATTACK, KEY_L}})},
    {"section_twice_with_an_entry_twice", "[player1]\njump = K\n[player1]\njump = L\nattack = J\n",
     ":3: a second [player1]; its entries join the first's\n"
     ":4: a second 'jump' in [player1] (the first is line 2); it is ignored",
     with_keys({{0, ACTION_JUMP, KEY_K}, {0, ACTION_ATTACK, KEY_J}})},
    {"no_equals", "[player1]\njump L\n", ":2: no '=' in 'jump L' (give an entry as \"jump = L\"); it is ignored", default_controls()},
    {"no_entry_name", "[player1]\n= K\n", ":2: no entry before '=' in '= K'; it is ignored", default_controls()},
    {"no_key", "[player1]\njump =\n", ":2: no key for player1 jump; the default 2_PAD stands", default_controls()},
    {"no_pad_buttons", "[player1]\npad_run = \n", ":2: no pad buttons for player1 pad_run; the default 2 4 5 stands", default_controls()},
    {"section_unclosed", "[player2]\nup = U\n[player1\njump = K\n", ":3: bad section line '[player1' (give it as \"[player1]\"); it and its entries are ignored",
     with_keys({{1, ACTION_UP, KEY_U}})},
    {"section_with_more", "[player1] x\njump = K\n", ":1: bad section line '[player1] x' (give it as \"[player1]\"); it and its entries are ignored", default_controls()},
    {"section_empty", "[]\njump = K\n[player2]\n", ":1: bad section line '[]' (give it as \"[player1]\"); it and its entries are ignored", default_controls()},
    {"only_an_unknown_section", "[jogador1]\njump = K\n", ":1: unknown section 'jogador1'; it is ignored", default_controls()},
    {"loose_entry", "run = J\n[player1]\njump = K\n", ":1: 'run' is outside [player1] and [player2]; it is ignored", with_keys({{0, ACTION_JUMP, KEY_K}})},
    {"cut_between_characters", "[player1]\njump = " + std::string(39, 'J') + "\xc3\xa9X\n",
     ":2: unknown key '" + std::string(39, 'J') + "...' for player1 jump; the default 2_PAD stands", default_controls()},
    {"carriage_return_inside", "[player1]\r\njump = K\rL\r\n", ":2: unknown key 'K L' for player1 jump; the default 2_PAD stands", default_controls()},
    {"unknown_section", "[player1]\nrun = J\n[jogador2]\nup = U\n", ":3: unknown section 'jogador2'; it is ignored", with_keys({{0, ACTION_RUN, KEY_J}})},
    {"missing_section", "jump = K\nattack = L\n", ": has no [player1] or [player2] section; the default keys stand", default_controls()},
    {"pad_start", "[player1]\npad_run = 7\n", ":2: bad pad buttons '7' for player1 pad_run (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); "
                                              "the default 2 4 5 stands",
     default_controls()},
    {"pad_button_past_32_bits", "[player1]\npad_jump = 4294967302\n", ":2: bad pad buttons '4294967302' for player1 pad_jump (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); "
                                                                    "the default 1 stands",
     default_controls()},
    {"pad_button_past_the_pad", "[player1]\npad_jump = 3 12\n", ":2: bad pad buttons '3 12' for player1 pad_jump (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); "
                                                             "the default 1 stands",
     default_controls()},
    {"pad_button_signed", "[player1]\npad_jump = +3\n", ":2: bad pad buttons '+3' for player1 pad_jump (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); "
                                                      "the default 1 stands",
     default_controls()},
    {"pad_button_huge", "[player1]\npad_jump = 000000000000000000000000000000003 99999999999999999999999\n",
     ":2: bad pad buttons '000000000000000000000000000000003 999999...' for player1 pad_jump (give button numbers from 0 to 11 but 7, Start, e.g. \"2 4 5\"); "
     "the default 1 stands",
     default_controls()},
    {"pad_button_twice", "[player2]\npad_jump = 0\n", ":2: button 0 for player2 pad_jump is already player2 pad_attack's; the default 1 stands", default_controls()},
    {"told_in_the_order_of_lines", "[player1]\njump = W\nkick = K\n",
     ":2: W for player1 jump is already player2 jump's key; the default 2_PAD stands\n"
     ":3: unknown entry 'kick' in [player1]; it is ignored",
     default_controls()},
    {"flood_of_sections", [] {
         std::string text;
         for (int i = 0; i < 30; i++)
             text += "[player1]\n";
         return text;
     }(),
     [] {
         std::string told;
         for (int line = 2; line <= 21; line++)
             told += ":" + std::to_string(line) + ": a second [player1]; its entries join the first's\n";
         return told + ": 9 more problems, not told one by one";
     }(),
     default_controls()},
    {"binary", std::string("\x7f"
                           "ELF\x02\x01\x01\0\0\0",
                           10),
     ": is not a text file; the default keys stand", default_controls()},
    {"broken_utf8", "[player1]\njump = L\xff\x99\n", ": is not a text file; the default keys stand", default_controls()},
    {"delete_character", "[player1]\njump = L\x7f\n", ": is not a text file; the default keys stand", default_controls()},
    {"empty", "", ": is empty; the default keys stand", default_controls()},
    {"enormous", std::string(CONTROLS_FILE_MAX_BYTES + 10, '#'), ": is larger than 65536 bytes; the default keys stand", default_controls()},
};

// The fixture adds nothing; it only carries the FileCase parameter.
class ControlsFileTest : public ::testing::TestWithParam<FileCase> {
};

TEST_P(ControlsFileTest, ReadsTheKeysOrTellsEachWrongLineAndKeepsTheDefaults)
{
    const FileCase &c = GetParam();
    TempDir dir;
    std::string path = dir.path + "/controls.cfg";
    write_text(path, c.text);
    ControlsReading r = read_controls_file(path);
    // found is true whenever the file is there, even if nothing in it was usable.
    EXPECT_TRUE(r.found);
    std::string told;
    // A problem line that does not start with the path is kept whole, marked "NOT ABOUT", so it
    // stands out in the failure output.
    for (const std::string &line : r.problems)
        told += line.substr(0, path.size()) == path ? line.substr(path.size()) + "\n" : "NOT ABOUT " + line + "\n";
    EXPECT_EQ(told, c.problem.empty() ? "" : c.problem + "\n");
    // Both sides are compared as controls_text, so a mismatch prints as readable file text.
    EXPECT_EQ(controls_text(r.controls), controls_text(c.in_force));
}

// Each instance is named by the case's what.
INSTANTIATE_TEST_SUITE_P(Files, ControlsFileTest, ::testing::ValuesIn(FILE_CASES),
                         [](const auto &info) { return std::string(info.param.what); });

TEST(ControlsFile, WhatIsNoFileAtAllTellsOneLine)
{
    TempDir dir;
    std::string fifo = dir.path + "/fifo.cfg";
    // A fifo exists under the name but is not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, problem;
    } cases[] = {
        {dir.path, ": is a directory; the default keys stand"},
        {fifo, ": is not a regular file; the default keys stand"},
        {"/proc/self/mem", ": cannot be read (Input/output error); the default keys stand"},
    };
    for (const auto &c : cases) {
        ControlsReading r = read_controls_file(c.path);
        // Each of these paths must give exactly one problem line, with the defaults kept.
        ASSERT_EQ(r.problems.size(), 1u) << c.path;
        EXPECT_EQ(r.problems[0], c.path + c.problem);
        EXPECT_TRUE(same_controls(r.controls, default_controls())) << c.path;
    }
    // A file that is not there is not a problem: found is false, nothing is told and the defaults
    // stand.
    ControlsReading missing = read_controls_file(dir.path + "/none/controls.cfg");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.problems.empty());
    EXPECT_TRUE(same_controls(missing.controls, default_controls()));
}

TEST(ControlsFile, WrittenFileReadsBackAndReplacesTheOldWhole)
{
    TempDir dir;
    // The quebrapau folder does not exist yet, so the first write must create it.
    std::string path = dir.path + "/quebrapau/controls.cfg", error;
    ASSERT_TRUE(write_controls_file(path, default_controls(), &error)) << error;
    Controls custom = laptop_controls();
    custom.keys[1][ACTION_ATTACK] = KEY_SPACE;
    custom.pad_buttons[0][PAD_ACTION_RUN] = 1u << 3;
    ASSERT_TRUE(write_controls_file(path, custom, &error)) << error;
    ControlsReading r = read_controls_file(path);
    // The streamed message is built only when the check fails, so problems[0] exists whenever it
    // is read.
    EXPECT_TRUE(r.problems.empty()) << r.problems[0];
    EXPECT_EQ(controls_text(r.controls), controls_text(custom));
    // The second write replaces the file as a whole, and both players' sections appear in it.
    EXPECT_NE(read_text(path).find("[player2]"), std::string::npos);
    // Only controls.cfg may remain after two writes: no temporary file of the writer's is left
    // behind.
    EXPECT_EQ(names_in(dir.path + "/quebrapau"), (std::vector<std::string>{"controls.cfg"})) << "a new file is left beside";

    // Nothing can be created under /proc, so the save fails and the error names the path it was
    // given.
    EXPECT_FALSE(write_controls_file("/proc/quebrapau/controls.cfg", custom, &error));
    EXPECT_NE(error.find("/proc/quebrapau/controls.cfg: cannot be written ("), std::string::npos) << error;
}

TEST(ControlsFile, SaveThroughALinkKeepsTheLinkAndThePlayersOwnFiles)
{
    TempDir dir;
    std::string config = dir.path + "/quebrapau", dotfiles = dir.path + "/dotfiles", error;
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dotfiles.c_str(), 0755), 0);
    write_text(dotfiles + "/controls.cfg", "[player1]\njump = K\n");
    ASSERT_EQ(chmod((dotfiles + "/controls.cfg").c_str(), 0600), 0);
    // The link is relative, so it resolves against the config folder to the dotfiles copy.
    ASSERT_EQ(symlink("../dotfiles/controls.cfg", (config + "/controls.cfg").c_str()), 0);
    // A file of the player's own under this name must come through the save unchanged.
    write_text(config + "/controls.cfg.new", "the player's own\n");
    Controls custom = laptop_controls();
    custom.pad_buttons[1][PAD_ACTION_JUMP] = 1u << 6;

    // The save goes through the link's path, but the bytes must land in the file the link points
    // to.
    ASSERT_TRUE(write_controls_file(config + "/controls.cfg", custom, &error)) << error;
    struct stat st;
    ASSERT_EQ(lstat((config + "/controls.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a plain file";
    EXPECT_EQ(read_text(dotfiles + "/controls.cfg"), controls_text(custom));
    ASSERT_EQ(stat((dotfiles + "/controls.cfg").c_str(), &st), 0);
    // The 0600 set above must survive the rewrite.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the file keeps its permissions";
    EXPECT_EQ(read_text(config + "/controls.cfg.new"), "the player's own\n");
    EXPECT_EQ(names_in(config), (std::vector<std::string>{"controls.cfg", "controls.cfg.new"}));
    EXPECT_EQ(names_in(dotfiles), (std::vector<std::string>{"controls.cfg"})) << "a new file is left beside";

    // A link to a file not there yet: the file is made where it points.
    ASSERT_EQ(unlink((config + "/controls.cfg").c_str()), 0);
    // An absolute link into a keys folder that does not exist yet: the save creates the folder and
    // the file there, and the link stays a link.
    ASSERT_EQ(symlink((dotfiles + "/keys/mine.cfg").c_str(), (config + "/controls.cfg").c_str()), 0);
    ASSERT_TRUE(write_controls_file(config + "/controls.cfg", custom, &error)) << error;
    EXPECT_EQ(read_text(dotfiles + "/keys/mine.cfg"), controls_text(custom));
    ASSERT_EQ(lstat((config + "/controls.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A folder with a tmpfs of one page mounted on it, in a mount namespace of this
// thread's own; why not, when it cannot be had (not root, no namespaces).
class FullDisk {
public:
    explicit FullDisk(const std::string &at) : path(at)
    {
        // A mount namespace of its own keeps the tmpfs out of sight of the rest of the system;
        // this needs privileges, hence the reasons collected in why_not.
        if (unshare(CLONE_NEWNS) != 0)
            why_not = std::string("unshare(CLONE_NEWNS): ") + strerror(errno);
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why_not = std::string("making / private: ") + strerror(errno);
        else if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4k,mode=0755") != 0)
            why_not = std::string("mount -t tmpfs -o size=4k: ") + strerror(errno);
        else
            mounted = true;
    }
    ~FullDisk()
    {
        // MNT_DETACH detaches lazily, so the unmount succeeds even if something still refers to
        // the mount.
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    std::string path, why_not;
    bool mounted = false;
};

TEST(ControlsFile, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    TempDir dir;
    // Declared after dir so that it is destroyed first: the tmpfs is unmounted before the folder
    // under it is removed.
    FullDisk disk(dir.path);
    if (!disk.mounted)
        GTEST_SKIP() << "no small disk to fill here (" << disk.why_not << ")";
    std::string path = dir.path + "/controls.cfg", error, old = "[player1]\njump = K\n";
    // With the disk already full, any new file the save tries to write fails with ENOSPC.
    write_text(path, old);   // takes the disk's one page
    ASSERT_EQ(read_text(path), old);

    EXPECT_FALSE(write_controls_file(path, laptop_controls(), &error));
    // The error is the path, then the errno text in parentheses.
    EXPECT_EQ(error, path + ": cannot be written (No space left on device)");
    EXPECT_EQ(read_text(path), old);
    // The failed save leaves the old file whole and no partial file beside it.
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"controls.cfg"}));
}

TEST(ControlsFile, PathFollowsTheConfigurationDirectory)
{
    const char *xdg = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
    // Copies are kept because setenv and unsetenv may invalidate the strings getenv returned.
    std::string old_xdg = xdg ? xdg : "", old_home = home ? home : "";
    const struct {
        const char *xdg, *home, *path;
    } cases[] = {
        {"/x/conf", "/home/p", "/x/conf/quebrapau/controls.cfg"},
        {nullptr, "/home/p", "/home/p/.config/quebrapau/controls.cfg"},
        {"relative", "/home/p", "/home/p/.config/quebrapau/controls.cfg"},   // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        // A variable given as nullptr is removed rather than set to empty.
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // With neither variable usable, the path is empty.
        EXPECT_EQ(controls_file_path(), c.path);
    }
    // Each variable is restored only if it was there at the start; otherwise it is removed again.
    xdg ? setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", old_home.c_str(), 1) : unsetenv("HOME");
}

// The pixels of colour in the box (x, y, w, h) of b, as a string of 0 and 1.
std::string lit(BITMAP *b, int x, int y, int w, int h, int colour)
{
    // Row by row, w * h characters long, so two masks match only when the same pixels are lit in
    // the same places.
    std::string mask;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            mask += getpixel(b, x + i, y + j) == colour ? '1' : '0';
    return mask;
}

TEST(KeyNames, TheSetUpAndTheControlsPictureShowTheSameWordForAKey)
{
    // The words the painted controls picture shows for the default keys of the keypad.
    EXPECT_STREQ(key_word(KEY_0_PAD), "NUM 0");
    EXPECT_STREQ(key_word(KEY_1_PAD), "NUM 1");
    EXPECT_STREQ(key_word(KEY_2_PAD), "NUM 2");
    Controls mine = default_controls();
    // One key for each of player one's actions, in action order, including keys whose names carry
    // an underscore.
    const int keys[ACTIONS] = {KEY_8_PAD, KEY_RCONTROL, KEY_LEFT, KEY_SPACE, KEY_ALTGR, KEY_RSHIFT, KEY_0_PAD};
    for (int a = 0; a < ACTIONS; a++)
        mine.keys[0][a] = keys[a];
    // The controls picture draws from the controls in force, so they are set before drawing.
    set_controls_in_force(mine);
    BITMAP *painted = create_bitmap(FRAME_W, FRAME_H), *picture = create_bitmap(FRAME_W, FRAME_H),
           *setup = create_bitmap(FRAME_W, FRAME_H);
    clear_to_color(painted, makecol(255, 0, 255));
    draw_controls_picture(picture, painted);
    SetupState s = setup_start(mine);
    // At SETUP_CONFIRM no row is highlighted, so every word is drawn in the plain colour compared
    // below.
    s.step = SETUP_CONFIRM;   // no action marked as asked
    draw_setup_screen(setup, s);
    const int h = big_text_height(2);
    for (int a = 0; a < ACTIONS; a++) {
        const std::string word = key_word(keys[a]);
        // key_name gives file names such as 0_PAD, while the screens must show words without
        // underscores.
        EXPECT_EQ(word.find('_'), std::string::npos) << word << ": a file's name on screen";
        const int w = big_text_width(word, 2);
        // Row a of the picture sits at y 144 + 32a, x 68, in yellow.
        std::string on_picture = lit(picture, 40 + 28, 144 + a * 32, w, h, makecol(255, 226, 110));
        // Requiring a lit pixel keeps two blank boxes from passing as a match.
        EXPECT_NE(on_picture.find('1'), std::string::npos) << word;
        // Row a of the set-up sits at y 250 + 34a, x 300, in orange; equal masks mean the same
        // word at the same scale.
        EXPECT_EQ(lit(setup, 60 + 240, 250 + a * 34, w, h, makecol(240, 150, 60)), on_picture) << word;
    }
    destroy_bitmap(painted);
    destroy_bitmap(picture);
    destroy_bitmap(setup);
    // The controls in force are shared by every test, so they are put back to the defaults.
    set_controls_in_force(default_controls());
}

TEST(SetupScreen, AFailedSaveShowsWhyUnderItsNoteUntilTheNextKey)
{
    const std::string why = "/home/p/.config/quebrapau/controls.cfg: cannot be written (No space left on device)";
    SetupState s = setup_start(default_controls());
    s.step = SETUP_CONFIRM;
    s.note = "NAO FOI POSSIVEL SALVAR";
    s.fault = why;
    BITMAP *shown = create_bitmap(FRAME_W, FRAME_H), *words = create_bitmap(FRAME_W, FRAME_H);
    draw_setup_screen(shown, s);
    const int red = makecol(255, 90, 80), h = big_text_height(2);
    // The reason, broken at a space, in the note's colour under it.
    std::vector<std::string> lines = failure_lines(why, 72);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); i++) {
        // Line i is drawn at y 604 + i * (h + 4), with the same scale-2 height as the note.
        const int y = 604 + (int)i * (h + 4), w = big_text_width(lines[i], 2);
        clear_bitmap(words);
        // The expected line is drawn alone on a blank bitmap, and only its red pixels are
        // compared.
        draw_big_text(words, lines[i], 60, y, 2, red);
        EXPECT_EQ(lit(shown, 60, y, w, h, red), lit(words, 60, y, w, h, red)) << lines[i];
    }
    // Any next key clears the reason, here Backspace.
    setup_press(&s, KEY_BACKSPACE);
    EXPECT_EQ(s.fault, "");
    destroy_bitmap(shown);
    destroy_bitmap(words);
}

TEST(KeyNames, EveryNameReadsBackToItsKey)
{
    int names = 0;
    // named_key enumerates the named keys until it returns a negative value; each name must read
    // back to its own key.
    for (int i = 0; named_key(i) >= 0; i++, names++)
        EXPECT_EQ(key_by_name(key_name(named_key(i))), named_key(i)) << key_name(named_key(i));
    EXPECT_GT(names, 100);
    // Names are read regardless of case, the KEY_ prefix is not accepted, and an empty name gives
    // -1.
    EXPECT_EQ(key_by_name("0_pad"), KEY_0_PAD);
    EXPECT_EQ(key_by_name("KEY_A"), -1);
    EXPECT_EQ(key_by_name(""), -1);
}

// ---------------------------------------------------------------- the layouts in play

// The same moves for both players: walking, running, a jump and a strike each.
struct Move {
    int player, action;
    long at_ms, ms;
};
// Times are in ms. Moves overlap so that combinations occur: player one runs from 400 while
// holding right from 0 to 900, and player two holds up and run together from 800. The last move
// ends at 3050.
const Move MOVES[] = {
    {0, ACTION_RIGHT, 0, 900},
    {0, ACTION_RUN, 400, 500},
    {0, ACTION_DOWN, 1000, 200},
    {0, ACTION_JUMP, 1300, 150},
    {0, ACTION_ATTACK, 2600, 150},
    {1, ACTION_RIGHT, 100, 600},
    {1, ACTION_UP, 800, 300},
    {1, ACTION_RUN, 800, 300},
    {1, ACTION_JUMP, 1500, 150},
    {1, ACTION_ATTACK, 2900, 150},
};

class LayoutTest : public WorldTest {
protected:
    void TearDown() override
    {
        WorldTest::TearDown();
        set_controls_in_force(default_controls());
    }
    // The trace of a two-player game where the layout is in force and its keys play
    // MOVES, pressed through the keys of `pressed`.
    std::string play(const Controls &layout, const Controls &pressed)
    {
        // Every global the game uses is reset before each play, so that plays can differ only by
        // their keys.
        sched_reset();
        destroy_stage();
        game.reset();
        reset_world();
        set_controls_in_force(layout);
        start_game(CHOICE_TWO_PLAYERS);
        std::vector<KeyEvent> keys;
        for (const Move &m : MOVES)
            keys = keys + held(pressed.keys[m.player][m.action], m.at_ms, m.ms);
        play_keys(keys);
        // 4000 ms covers the last move, the attack from 2900 to 3050, and what follows it.
        advance(4000);
        return trace_take();
    }
};

Controls custom_layout()
{
    Controls c = default_controls();
    const int one[ACTIONS] = {KEY_I, KEY_K, KEY_L, KEY_J, KEY_SPACE, KEY_RSHIFT, KEY_ENTER};
    const int two[ACTIONS] = {KEY_8_PAD, KEY_5_PAD, KEY_6_PAD, KEY_4_PAD, KEY_LCONTROL, KEY_LSHIFT, KEY_TAB};
    // The comma operator sets both players' keys for action a in one statement.
    for (int a = 0; a < ACTIONS; a++)
        c.keys[0][a] = one[a], c.keys[1][a] = two[a];
    return c;
}

TEST_F(LayoutTest, EveryLayoutPlaysTheSameGameAsTheDefaultKeys)
{
    const std::string by_default = play(default_controls(), default_controls());
    // The baseline must contain a trace line, so that two empty traces cannot pass as equal.
    ASSERT_NE(by_default.find("Na posicao"), std::string::npos);
    const struct {
        const char *what;
        Controls layout;
    } layouts[] = {{"laptop", laptop_controls()}, {"custom", custom_layout()}};
    for (const auto &l : layouts) {
        EXPECT_EQ(play(l.layout, l.layout), by_default) << l.what;
        // Under a different layout, the default keys must not play the same game.
        EXPECT_NE(play(l.layout, default_controls()), by_default) << l.what << ": the default keys still play";
    }
}

// ---------------------------------------------------------------- the set-up's choices

// Presses each key in turn into a set-up started from the defaults.
SetupState pressed(const std::vector<int> &keys)
{
    SetupState s = setup_start(default_controls());
    for (int k : keys)
        setup_press(&s, k);
    return s;
}

TEST(SetupKeys, RefusesKeysTakenOrKeptByTheGame)
{
    const struct {
        const char *what;
        std::vector<int> keys;
        int step;
        const char *note;
    } cases[] = {
        {"free_key", {KEY_I}, 1, ""},
        {"other_players_key", {KEY_W}, 0, "W JA E DO JOGADOR 2 (PULO)"},
        {"own_earlier_key", {KEY_I, KEY_I}, 1, "I JA E DO JOGADOR 1 (CIMA)"},
        {"own_later_key_is_free", {KEY_1_PAD}, 1, ""},
        {"pause", {KEY_PAUSE}, 0, "PAUSE E TECLA DO JOGO"},
        {"caps_lock", {KEY_CAPSLOCK}, 0, "CAPS LOCK E TECLA DO JOGO"},
        {"mute", {KEY_M}, 0, "M E TECLA DO JOGO"},
        {"setup_key", {KEY_F1, KEY_BACKSPACE, KEY_F2}, SETUP_CONFIRM, "TECLAS DE NOTEBOOK"},
        {"enter_keeps_the_key_shown", {KEY_ENTER, KEY_ENTER}, 2, ""},
        {"enter_keeps_no_key_taken_since", {KEY_2_PAD, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}, 5,
         "NUM 2 JA E DO JOGADOR 1 (CIMA)"},
        {"player_two_meets_player_one", {KEY_I, KEY_K, KEY_L, KEY_J, KEY_U, KEY_O, KEY_P, KEY_K}, 7, "K JA E DO JOGADOR 1 (BAIXO)"},
        {"back", {KEY_I, KEY_K, KEY_BACKSPACE}, 1, ""},
        {"laptop", {KEY_I, KEY_F2}, SETUP_CONFIRM, "TECLAS DE NOTEBOOK"},
    };
    for (const auto &c : cases) {
        SetupState s = pressed(c.keys);
        EXPECT_EQ(s.step, c.step) << c.what;
        EXPECT_EQ(s.note, c.note) << c.what;
    }
}

TEST(SetupKeys, EnterKeepsEveryKeyShownAndIsNeverBound)
{
    Controls mine = laptop_controls();
    mine.keys[0][ACTION_ATTACK] = KEY_ENTER;   // a file may give Enter to an action
    SetupState s = setup_start(mine);
    for (int step = 0; step < SETUP_CONFIRM; step++)
        EXPECT_EQ(setup_press(&s, KEY_ENTER), SetupVerdict::GOING);
    EXPECT_EQ(s.step, SETUP_CONFIRM);
    // Nothing was changed, so the keys worked on equal those the set-up started from.
    EXPECT_TRUE(same_controls(s.work, mine));
    EXPECT_EQ(setup_press(&s, KEY_ENTER), SetupVerdict::SAVE);
}

// Runs the set-up's passes over the keys down at each, from keys held when it opened.
SetupState passed(const std::vector<int> &held_at_open, const std::vector<std::vector<int>> &passes)
{
    SetupState s = setup_start(default_controls());
    // Keys already down when the set-up opens count as held, not as newly down.
    for (int k : held_at_open)
        s.down[k] = true;
    for (const std::vector<int> &down : passes) {
        // One pass sees exactly the keys listed; every other key is up.
        char now[KEY_MAX] = {};
        for (int k : down)
            now[k] = 1;
        setup_pass(&s, now);
    }
    return s;
}

TEST(SetupKeys, OnlyAKeyNewlyDownDuringAStepIsBound)
{
    const struct {
        const char *what;
        std::vector<int> held_at_open;
        std::vector<std::vector<int>> passes;
        int step, up, down;   // the step reached, player one's up and down keys
    } cases[] = {
        {"two_keys_down_together", {}, {{KEY_I, KEY_J}}, 1, KEY_I, KEY_DOWN},
        {"held_on_into_the_next_step", {}, {{KEY_I, KEY_J}, {KEY_I, KEY_J}, {KEY_J}}, 1, KEY_I, KEY_DOWN},
        {"let_go_and_pressed_again", {}, {{KEY_I, KEY_J}, {KEY_I}, {KEY_I, KEY_J}}, 2, KEY_I, KEY_J},
        {"held_when_the_set_up_opened", {KEY_K}, {{KEY_K}, {KEY_K, KEY_I}}, 1, KEY_I, KEY_DOWN},
        {"other_players_keys_held_for_the_check", {}, {{KEY_W, KEY_E}, {KEY_W, KEY_E, KEY_I}, {KEY_W, KEY_E, KEY_I, KEY_K}}, 2, KEY_I, KEY_K},
    };
    for (const auto &c : cases) {
        SetupState s = passed(c.held_at_open, c.passes);
        EXPECT_EQ(s.step, c.step) << c.what;
        // Compared by name, so a failure prints key names rather than numbers.
        EXPECT_EQ(key_name(s.work.keys[0][ACTION_UP]), std::string(key_name(c.up))) << c.what;
        EXPECT_EQ(key_name(s.work.keys[0][ACTION_DOWN]), std::string(key_name(c.down))) << c.what;
    }
}

TEST(SetupKeys, SavesOnlyWhenConfirmedAndLeavesOnEscape)
{
    std::vector<int> all = {KEY_I, KEY_K, KEY_L, KEY_J, KEY_SPACE, KEY_RSHIFT, KEY_RCONTROL,
                            KEY_8_PAD, KEY_5_PAD, KEY_6_PAD, KEY_4_PAD, KEY_LCONTROL, KEY_LSHIFT, KEY_TAB};
    SetupState s = pressed(all);
    ASSERT_EQ(s.step, SETUP_CONFIRM);
    for (int a = 0; a < ACTIONS; a++)
        EXPECT_EQ(s.work.keys[1][a], all[ACTIONS + a]);
    // At the confirm step, a key other than Enter or Escape neither saves nor leaves.
    EXPECT_EQ(setup_press(&s, KEY_A), SetupVerdict::GOING);
    EXPECT_EQ(setup_press(&s, KEY_ENTER), SetupVerdict::SAVE);
    // F2 puts in the laptop keys and F1 brings back the defaults.
    SetupState d = pressed({KEY_I, KEY_F2, KEY_F1});
    EXPECT_TRUE(same_controls(d.work, default_controls()));
    EXPECT_EQ(setup_press(&d, KEY_ESC), SetupVerdict::LEAVE);
}

// The set-up opened from the controls picture in virtual time: the menu to CONTROLES,
// Enter, T, then the case's keys (passes of 20 ms), then SAIR.
class SetupFromMenuTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Points the controls file into the temporary folder, so saving writes there and not into
        // the real configuration.
        setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        unsetenv("XDG_CONFIG_HOME");
        set_controls_in_force(default_controls());
    }
    // Runs the menu with the set-up's keys pressed 60 ms each, 900 ms on; returns its choice.
    int run_with(const std::vector<int> &setup_keys)
    {
        // run_with may be called twice in one test, so each run starts from a clean world.
        reset_world();   // no key left down, the clock at 0
        menu_added_keys = open_screen_of_menu_key;   // as main hands them to the menu
        // Down three times to CONTROLES, Enter at 450 ms, then T at 700 ms opens the set-up.
        std::vector<KeyEvent> keys = held(KEY_DOWN, 0, 50) + held(KEY_DOWN, 150, 50) + held(KEY_DOWN, 300, 50) +
                                     held(KEY_ENTER, 450, 150) + held(KEY_T, 700, 60);
        long at = 900;
        // The set-up keys are held 60 ms each, 200 ms apart, from 900 ms on.
        for (int k : setup_keys)
            keys = keys + held(k, at, 60), at += 200;
        keys = keys + held(KEY_DOWN, at + 200, 80) + held(KEY_ENTER, at + 400, 200);   // 80 ms: one pass sees it
        play_keys(keys);
        return run_menu();
    }
    TempDir dir;
};

TEST_F(SetupFromMenuTest, SavesOnEnterOnlyAndTheMenuGoesOn)
{
    std::string path = dir.path + "/quebrapau/controls.cfg";
    // I, then Escape: the set-up is left without saving, so no file exists and the defaults stay
    // in force.
    EXPECT_EQ(run_with({KEY_I, KEY_ESC}), CHOICE_LEAVE);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "Escape saved a file";
    EXPECT_TRUE(same_controls(controls_in_force(), default_controls()));

    // I, F2 for the laptop keys, then Enter to save: the keys in force and the file read back must
    // both be the laptop keys.
    EXPECT_EQ(run_with({KEY_I, KEY_F2, KEY_ENTER}), CHOICE_LEAVE);
    EXPECT_TRUE(same_controls(controls_in_force(), laptop_controls()));
    ControlsReading r = read_controls_file(path);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_TRUE(same_controls(r.controls, laptop_controls()));
    // No trace line is allowed from the whole menu run.
    EXPECT_EQ(trace_take(), "");
}

TEST_F(SetupFromMenuTest, EnterKeepsEveryKeyShownAndSavesThem)
{
    std::string path = dir.path + "/quebrapau/controls.cfg";
    set_controls_in_force(laptop_controls());
    // One Enter for each step plus one for confirm: every key shown is kept and saved.
    EXPECT_EQ(run_with(std::vector<int>(SETUP_CONFIRM + 1, KEY_ENTER)), CHOICE_LEAVE);
    ControlsReading r = read_controls_file(path);
    EXPECT_TRUE(r.found) << "no file saved";
    EXPECT_TRUE(r.problems.empty());
    EXPECT_TRUE(same_controls(r.controls, laptop_controls()));
    EXPECT_TRUE(same_controls(controls_in_force(), laptop_controls()));
    EXPECT_EQ(trace_take(), "");
}

}   // namespace
