// The screens of our own: keys read as presses, the options file and the options
// screen, and the menu's O that opens it and comes back to the picture it left.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "game/menu.h"
#include "game/replay_modes.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "screens/error_window.h"
#include "screens/failure_words.h"
#include "screens/key_presses.h"
#include "screens/menu_keys.h"
#include "screens/network_screen.h"
#include "screens/replay_shelf.h"
#include "screens/shelf_rows.h"
#include "screens/viewer_overlay.h"
#include "screens/options_file.h"
#include "screens/options_screen.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- presses

// The presses of k read every 20 ms from 0 to until_ms while the script holds keys.
std::vector<long> press_times(int k, long until_ms)
{
    // The reader is started at the scheduler's present time, so a key already down then is not a
    // press; the second test below depends on this.
    KeyPresses presses;
    key_presses_start(&presses, sched_now());
    std::vector<long> times;
    // Reads fall on every multiple of 20 from 0 up to until_ms inclusive. sched_advance is given
    // the gap to t, which moves the clock to exactly t before each read, so the scripted keys of
    // that moment are what the reader sees. For until_ms 790 the last read is at 780.
    for (long t = 0; t <= until_ms; t += 20) {
        sched_advance(t - sched_now());
        // Only presses of k are kept. A press is seen at the first read at or after it, so the
        // expected times in the tests are all multiples of 20.
        for (int pressed : key_presses_read(&presses, t))
            if (pressed == k)
                times.push_back(t);
    }
    // Times come out in rising order, as the loop visits them.
    return times;
}

TEST_F(WorldTest, AKeyIsAPressWhenItGoesDownAndRepeatsWhenHeld)
{
    // Down at 40 to 100: one press. Down again at 200, held to 800: a press at 200,
    // then at the delay (600) and every KEY_REPEAT_MS after it.
    play_keys(held(KEY_DOWN, 40, 60) + held(KEY_DOWN, 200, 600));
    // Traced: the first hold (40 to 100) gives only 40, because no repeat comes before the delay.
    // The second hold gives 200, then 600 (400 ms later), then 680 and 760 (80 ms apart). Changing
    // the delay or KEY_REPEAT_MS moves these numbers.
    EXPECT_EQ(press_times(KEY_DOWN, 790), (std::vector<long>{40, 200, 600, 680, 760}));
}

TEST_F(WorldTest, AKeyDownBeforeTheStartIsNoPressUntilPressedAgain)
{
    // ESC is marked down before key_presses_start runs, as if it were held when the screen opened.
    // Its hold to 700 must give no press. After a 60 ms gap it goes down again at 760, and only
    // that press counts.
    key[KEY_ESC] = 1;
    play_keys(held(KEY_ESC, 0, 700) + held(KEY_ESC, 760, 40));
    EXPECT_EQ(press_times(KEY_ESC, 800), (std::vector<long>{760}));
}

// ---------------------------------------------------------------- the options file

struct FileCase {
    // Used as the test's name, so it must keep to letters, digits and underscores.
    const char *what;
    const char *text;
    // Compared field by field with what read_options_text gives.
    Settings expected;
    // Every message expected, in the order of the lines they name. Empty when the file reads
    // cleanly.
    std::vector<std::string> faults;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.what; }

// Settings with each field given, for the table.
Settings settings(double scale, bool full, int music, int effects, bool record, AfterGame after, bool router = true,
                  bool assist = false)
{
    // Starts from a default Settings and sets all eight fields, so the default values of router
    // and assist below make the table's rows short.
    Settings s;
    s.scale = scale;
    s.fullscreen = full;
    s.music = music;
    s.effects = effects;
    s.record = record;
    s.after_game = after;
    s.router = router;
    s.assist = assist;
    return s;
}

// A default Settings. The other_sections case shows its values: scale 1, not full screen, music
// and effects 10, recording on, QUIT after a game, router on, assist off.
const Settings DEFAULTS;

// Rules the rows check. Only [options] is read, so scale = 2 under [other] is ignored. A bad value
// is named by file, line and key, and the other entries still apply. A # after a value becomes
// part of it. A key with no = has the value ''. A tab is shown as ?. A DEL byte refuses the whole
// file.
const FileCase FILE_CASES[] = {
    {"empty", "", DEFAULTS, {}},
    {"every_entry",
     "[options]\nscale = 0.75\nfullscreen = yes\nmusic = 3\neffects = 0\nrecord = off\nafter_game = menu\n"
     "router = no\nassist = yes\n",
     settings(0.75, true, 3, 0, false, AfterGame::MENU, false, true), {}},
    {"other_sections_and_comments_ignored", "# mine\n[other]\nscale = 2\n[options]\n# quieter\nmusic = 5\n",
     settings(1, false, 5, 10, true, AfterGame::QUIT), {}},
    {"bad_scale_named_by_its_line_and_the_rest_read", "[options]\nmusic = 4\n\nscale = huge\nrecord = no\n",
     settings(1, false, 4, 10, false, AfterGame::QUIT),
     {"options.cfg line 4 key scale: bad value 'huge': give a number from 0.25 to 4, for example 0.75 or 2; "
      "the default stands"}},
    {"scale_out_of_range", "[options]\nscale = 5\n", DEFAULTS,
     {"options.cfg line 2 key scale: bad value '5': give a number from 0.25 to 4, for example 0.75 or 2; the "
      "default stands"}},
    {"levels_whole_and_within_ten", "[options]\nmusic = 11\neffects = -1\n", DEFAULTS,
     {"options.cfg line 2 key music: bad value '11': give a whole number from 0 to 10; the default stands",
      "options.cfg line 3 key effects: bad value '-1': give a whole number from 0 to 10; the default stands"}},
    {"after_game_words", "[options]\nafter_game = restart\nfullscreen = maybe\n", DEFAULTS,
     {"options.cfg line 2 key after_game: bad value 'restart': give quit or menu; the default stands",
      "options.cfg line 3 key fullscreen: bad value 'maybe': give yes or no; the default stands"}},
    {"unknown_key", "[options]\nvolume = 3\n", DEFAULTS,
     {"options.cfg line 2 key volume: bad value '3': no such option (scale, fullscreen, music, effects, record, "
      "after_game, router, assist); the default stands"}},
    {"a_comment_after_a_value_is_part_of_it", "[options]\nmusic = 3 # quiet\n", DEFAULTS,
     {"options.cfg line 2 key music: bad value '3 # quiet': give a whole number from 0 to 10; the default stands"}},
    {"an_entry_without_a_value", "[options]\n\nrecord\n", DEFAULTS,
     {"options.cfg line 3 key record: bad value '': give yes or no; the default stands"}},
    {"control_characters_shown_as_marks", "[options]\nrecord = o\tn\n", DEFAULTS,
     {"options.cfg line 2 key record: bad value 'o?n': give yes or no; the default stands"}},
    {"a_delete_character_is_no_text", "[options]\nrecord = o\x7fn\n", DEFAULTS,
     {"options.cfg: not a text file; the defaults stand"}},
};

// Plain parameterised fixture: the options text is parsed in memory, so no world or folder is
// needed.
class OptionsFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(OptionsFileTest, ReadsGoodEntriesAndNamesEachBadOne)
{
    const FileCase &c = GetParam();
    std::vector<std::string> faults;
    // Text is given with its length. strlen serves here only because no table text holds a NUL;
    // the next test passes a NUL through std::string's size.
    Settings s = read_options_text(c.text, strlen(c.text), &faults);
    EXPECT_EQ(s.scale, c.expected.scale);
    EXPECT_EQ(s.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(s.music, c.expected.music);
    EXPECT_EQ(s.effects, c.expected.effects);
    EXPECT_EQ(s.record, c.expected.record);
    EXPECT_EQ(s.after_game, c.expected.after_game);
    EXPECT_EQ(s.router, c.expected.router);
    EXPECT_EQ(s.assist, c.expected.assist);
    // Compares the whole list, so an extra or missing message fails as surely as a wrong one.
    EXPECT_EQ(faults, c.faults);
}

// The name generator takes each case's what, which is why those strings are identifiers.
INSTANTIATE_TEST_SUITE_P(Files, OptionsFileTest, ::testing::ValuesIn(FILE_CASES),
                         [](const auto &info) { return std::string(info.param.what); });

TEST(OptionsFile, BytesThatAreNoTextAreNeverReadAndTheDefaultsStand)
{
    // A NUL; a control byte; broken UTF-8, on which the library's reader would loop for
    // ever; and more than 64 KiB. Accented letters in a comment are text.
    const std::string cases[] = {std::string("[options]\nmusic = 2\0\n", 22), "[options]\nmusic = 2\x07\n",
                                 "[optio;s]\nscale\xff\xff\x07 5.\nmusic = 2\n",
                                 "[options]\nmusic = 2\n#" + std::string(64 * 1024, 'x') + "\n"};
    // Each text holds music = 2 that would read well on its own. music staying at 10 shows the
    // whole file was refused, not just a bad line. The first case is built with an explicit length
    // of 22 so its NUL stays in the string.
    for (const std::string &text : cases) {
        std::vector<std::string> faults;
        Settings s = read_options_text(text.data(), text.size(), &faults);
        EXPECT_EQ(s.music, 10);
        // Only the last case is over 64 * 1024 bytes, because its comment line alone is 65536 x's.
        // It gets the size message; the other three get the not-text message.
        EXPECT_EQ(faults, (std::vector<std::string>{text.size() > 64 * 1024
                                                        ? "options.cfg: larger than 64 KiB; the defaults stand"
                                                        : "options.cfg: not a text file; the defaults stand"}));
    }
    // The two escaped bytes form a well-formed two-byte UTF-8 sequence inside a comment. The file
    // must be taken as text, and music = 2 read, with no faults.
    const std::string accented = "# m\xc3\xbasica baixa\n[options]\nmusic = 2\n";
    std::vector<std::string> faults;
    EXPECT_EQ(read_options_text(accented.data(), accented.size(), &faults).music, 2);
    EXPECT_TRUE(faults.empty());
}

TEST(OptionsFile, TheDefaultsAreTheGameWithNoFile)
{
    // Compares a default Options with one filled from a default Settings. If either type's default
    // changes alone, a player with no options file gets a different game, and this fails.
    Options plain, from_file;
    settings_into_options(Settings(), &from_file);
    EXPECT_EQ(from_file.scale, plain.scale);
    EXPECT_EQ(from_file.fullscreen, plain.fullscreen);
    EXPECT_EQ(from_file.record, plain.record);
    // Both sound levels default to LEVEL_FULL, which the table's cases show as 10.
    EXPECT_EQ(DEFAULTS.music, LEVEL_FULL);
    EXPECT_EQ(DEFAULTS.effects, LEVEL_FULL);
}

// A configuration folder of the test's own, as XDG_CONFIG_HOME.
class ConfigHome {
public:
    ConfigHome()
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a string literal. dir_ takes a copy before tmpl goes out of scope.
        char tmpl[] = "/tmp/quebrapau-config-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Both whether the variable was set and its value are kept. The destructor must tell unset
        // apart from set-but-empty and put back exactly what was there.
        const char *was = getenv("XDG_CONFIG_HOME");
        had_ = was != nullptr;
        was_ = was ? was : "";
        // Overwrite is 1, so any folder the tester's environment names is replaced for the test's
        // life.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    // Restores the environment before deleting the folder. The error_code overload of remove_all
    // keeps a failed removal from throwing out of a destructor, which would end the program.
    ~ConfigHome()
    {
        if (had_)
            setenv("XDG_CONFIG_HOME", was_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The place the game is expected to keep its options under XDG_CONFIG_HOME. The save and
    // command-line tests write or block this exact path.
    fs::path file() const { return fs::path(dir_) / "quebrapau" / "options.cfg"; }

private:
    // dir_ is the made folder; was_ is the earlier value of XDG_CONFIG_HOME, which is meaningful
    // only when had_ is true.
    std::string dir_, was_;
    bool had_;
};

TEST(OptionsFile, WhatIsSavedIsReadBackTheSame)
{
    ConfigHome home;
    // Every field differs from its default: scale 1.25, music at its low end 0, effects 7, router
    // off, assist on. A field the saver skips or the loader ignores therefore comes back as its
    // default and fails.
    Settings s = settings(1.25, true, 0, 7, false, AfterGame::MENU, false, true);
    std::string error;
    // ASSERT rather than EXPECT, so a save that failed is not followed by a load of a file that is
    // not there. The error text is printed with the failure.
    ASSERT_TRUE(save_options_file(s, &error)) << error;
    std::vector<std::string> faults;
    Settings back = load_options_file(&faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(back.scale, 1.25);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.music, 0);
    EXPECT_EQ(back.effects, 7);
    EXPECT_FALSE(back.record);
    EXPECT_EQ(back.after_game, AfterGame::MENU);
    EXPECT_FALSE(back.router);
    EXPECT_TRUE(back.assist);
}

TEST(OptionsFile, TheCommandLineWinsOverTheFile)
{
    ConfigHome home;
    fs::create_directories(home.file().parent_path());
    // The file and the command line disagree on scale and router. Record and fullscreen are only
    // in the file; mute and assist are only on the command line.
    std::ofstream(home.file()) << "[options]\nscale = 2\nrecord = no\nfullscreen = yes\nrouter = yes\n";
    const char *args[] = {"quebrapau", "--scale", "0.5", "--mute", "--no-router", "--assist"};
    Options options;
    // argc is 6 to match args. The cast drops const because the function takes argv as main
    // receives it.
    options_file_then_command_line(6, (char **)args, &options);
    // Where both speak, the command line wins: router off and scale 0.5 despite the file's yes and
    // 2. Where only one speaks, its value stands.
    EXPECT_FALSE(options.router);
    EXPECT_TRUE(options.assist);
    EXPECT_EQ(options.scale, 0.5);
    EXPECT_FALSE(options.record);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_TRUE(options.mute);
    // settings_in_force() is shared state that outlives the test. It is put back to the defaults
    // so later tests do not start from this one's options.
    settings_in_force() = Settings();
}

TEST(OptionsFile, AFileOfThousandsOfBadLinesNamesTwentyAndCountsTheRest)
{
    std::string text = "[options]\n";
    for (int i = 0; i < 3000; i++)
        text += "music = loud\n";
    text += "effects = 4\n";
    std::vector<std::string> faults;
    Settings s = read_options_text(text.data(), text.size(), &faults);
    EXPECT_EQ(s.effects, 4) << "the good entry after them is read";
    ASSERT_EQ(faults.size(), OPTIONS_PROBLEMS_TOLD + 1);
    EXPECT_EQ(faults[19].rfind("options.cfg line 21 key music: ", 0), 0u) << faults[19];
    EXPECT_EQ(faults[20], "options.cfg: 2980 more problems, not told one by one");
}

// ---------------------------------------------------------------- the options screen

TEST_F(WorldTest, AFailedSaveOfTheOptionsIsSaidInTheWindowAndTheNextLeaveGoesUnsaved)
{
    ConfigHome home;
    // A directory at the file's own path makes every write of options.cfg fail, while the folder
    // around it exists.
    fs::create_directories(home.file());   // a folder where the file goes: no save can be made
    // The last two arguments are the display size. They decide which scales the screen offers, as
    // scales_that_fit shows below.
    OptionsState s = options_start(Settings(), 1280, 1024);
    s.line = LINE_MUSIC;
    // Music goes from 10 to 9, so leaving has a change to save.
    options_key(&s, KEY_LEFT);
    testing::internal::CaptureStderr();
    // Escape tries the save. It fails, so the screen stays to show why instead of leaving with the
    // change lost.
    EXPECT_EQ(options_key(&s, KEY_ESC), ScreenVerdict::STAY) << "the screen stays up to say it";
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("quebrapau: cannot write "), std::string::npos) << said;
    EXPECT_TRUE(s.unsaved);
    // The window's fault text must name the path that could not be written.
    EXPECT_NE(s.fault.find(home.file().string()), std::string::npos) << s.fault;
    BITMAP *b = create_bitmap(1024, 768);
    draw_options(b, s);
    int red = 0;
    // Rows 552 to 629 of a 1024 by 768 frame are where the fault is expected to be drawn. More
    // than 500 pixels of its red colour there show the words were drawn, not just set.
    for (int y = 552; y < 630; y++)
        for (int x = 0; x < 1024; x++)
            red += getpixel(b, x, y) == makecol(255, 90, 80);
    EXPECT_GT(red, 500) << "the words of the failed save are drawn";
    destroy_bitmap(b);
    // A change tries again; with nothing changed, the next leave goes unsaved.
    testing::internal::CaptureStderr();
    // This change leaves unsaved false. The first Enter after it still stays, and only the second
    // Enter leaves.
    options_key(&s, KEY_RIGHT);
    EXPECT_FALSE(s.unsaved);
    EXPECT_EQ(options_key(&s, KEY_ENTER), ScreenVerdict::STAY);
    EXPECT_EQ(options_key(&s, KEY_ENTER), ScreenVerdict::LEAVE);
    // Ends the capture; what was said is not checked.
    testing::internal::GetCapturedStderr();
    // The blocking folder is empty, so fs::remove deletes it and the next save can create the
    // file.
    fs::remove(home.file());
    EXPECT_EQ(options_key(&s, KEY_RIGHT), ScreenVerdict::STAY);
    // With the path free, a change followed by Escape saves and leaves in one press. The file then
    // exists as a regular file.
    EXPECT_EQ(options_key(&s, KEY_ESC), ScreenVerdict::LEAVE) << "a save that works leaves at once";
    EXPECT_TRUE(fs::is_regular_file(home.file()));
}

TEST(OptionsScreen, OffersTheScalesThatFitAndTheOneInForce)
{
    // The third argument is the scale in force, and it is always offered: 1.1 is no step of the
    // list yet appears when in force. 1280 by 1024 allows up to 1.25; 800 by 600 lists no step
    // above 1.
    EXPECT_EQ(scales_that_fit(1280, 1024, 1), (std::vector<double>{0.5, 0.75, 1, 1.25}));
    EXPECT_EQ(scales_that_fit(800, 600, 1), (std::vector<double>{0.5, 0.75, 1}));
    EXPECT_EQ(scales_that_fit(800, 600, 1.1), (std::vector<double>{0.5, 0.75, 1, 1.1}));
    // A display size of 0 by 0 gives 9 entries: the full list of steps, since there is no limit to
    // check against.
    EXPECT_EQ(scales_that_fit(0, 0, 1).size(), 9u);
}

TEST(OptionsScreen, KeysMoveBetweenLinesAndChangeThem)
{
    // The traced keys show the line order. It runs scale, one further line, music, effects,
    // record, after_game, router, assist. Up from scale wraps to assist, and Down from assist
    // wraps back to scale.
    OptionsState s = options_start(Settings(), 1280, 1024);
    // Up from the first line wraps to the last: the assist ("AJUDA"), asking the router,
    // then what follows a game.
    EXPECT_EQ(options_press(&s, KEY_UP), ScreenVerdict::STAY);
    EXPECT_EQ(s.line, LINE_ASSIST);
    options_press(&s, KEY_RIGHT);
    EXPECT_TRUE(s.settings.assist);
    options_press(&s, KEY_UP);
    EXPECT_EQ(s.line, LINE_ROUTER);
    options_press(&s, KEY_LEFT);
    EXPECT_FALSE(s.settings.router);
    options_press(&s, KEY_UP);
    EXPECT_EQ(s.line, LINE_AFTER_GAME);
    options_press(&s, KEY_RIGHT);
    EXPECT_EQ(s.settings.after_game, AfterGame::MENU);
    options_press(&s, KEY_DOWN);
    options_press(&s, KEY_DOWN);
    // From after_game, Down moves to router, to assist, then wraps to the scale.
    options_press(&s, KEY_DOWN);   // wraps to the scale
    options_press(&s, KEY_RIGHT);
    // From 1 the first Right gives 1.25, the largest that fits 1280 by 1024. A second Right leaves
    // it there.
    options_press(&s, KEY_RIGHT);   // held at the largest that fits
    EXPECT_EQ(s.settings.scale, 1.25);
    options_press(&s, KEY_LEFT);
    EXPECT_EQ(s.settings.scale, 1);
    for (int i = 0; i < 4; i++)
        options_press(&s, KEY_LEFT);   // held at the smallest
    EXPECT_EQ(s.settings.scale, 0.5);
    options_press(&s, KEY_DOWN);
    options_press(&s, KEY_DOWN);
    // Music starts at 10, its upper bound, so Right changes nothing.
    options_press(&s, KEY_RIGHT);   // the music stays at most 10
    EXPECT_EQ(s.settings.music, 10);
    options_press(&s, KEY_DOWN);
    for (int i = 0; i < 12; i++)
        options_press(&s, KEY_LEFT);   // the effects at least 0
    EXPECT_EQ(s.settings.effects, 0);
    options_press(&s, KEY_DOWN);
    options_press(&s, KEY_LEFT);
    EXPECT_FALSE(s.settings.record);
    // options_press answers LEAVE to both Escape and Enter.
    EXPECT_EQ(options_press(&s, KEY_ESC), ScreenVerdict::LEAVE);
    EXPECT_EQ(options_press(&s, KEY_ENTER), ScreenVerdict::LEAVE);
}

// A sink that keeps the last levels it was given.
class LevelSink : public AudioSink {
public:
    void effect(Effect) override {}
    void music(Music) override {}
    void duck(bool) override {}
    void mute(bool) override {}
    // Only levels are kept. Starting at -1 and -1 shows when a sink was never told any.
    void levels(int music, int effects) override { last = {music, effects}; }
    std::pair<int, int> last = {-1, -1};
};

TEST(AudioLevels, ASinkHearsTheLevelsSetBeforeItAndEachChangeWithinZeroToTen)
{
    // Clears the audio state shared between tests before setting levels with no sink attached.
    audio_reset();
    set_levels(3, 4);
    LevelSink sink;
    // The levels set earlier must reach a sink the moment it is attached. Otherwise it would play
    // at its own levels until the next change.
    audio_use(&sink);
    EXPECT_EQ(sink.last, std::make_pair(3, 4));
    // Values out of range are clamped before the sink hears them: 12 becomes 10 and -1 becomes 0.
    // The stored levels hold the clamped values too.
    set_levels(12, -1);
    EXPECT_EQ(sink.last, std::make_pair(10, 0));
    EXPECT_EQ(music_level(), 10);
    EXPECT_EQ(effects_level(), 0);
    // A reset restores LEVEL_FULL, so tests after this one hear the default.
    audio_reset();
    EXPECT_EQ(music_level(), LEVEL_FULL);
}

// Notes at 500 ms whether the screen still shows the opening picture.
bool menu_seen_at_500 = true;
// Installed as a timer callback, which cannot capture, hence the global flag. It samples the
// screen only on the tick at 500 and ignores all others.
void look_at_500(void)
{
    if (sched_now() == 500)
        menu_seen_at_500 = shows_picture(screen, "menu1.bmp");
}

TEST_F(WorldTest, OOnTheMenuOpensTheOptionsAndEscapeComesBackToThePicture)
{
    // The options screen saves on leaving, so the file goes to a throwaway folder.
    ConfigHome home;
    settings_in_force() = Settings();
    // Without the keys main adds, O would do nothing on the menu.
    menu_added_keys = open_screen_of_menu_key;   // as main hands them to the menu
    // O on the opening picture; Down twice to the music, Left: 9; Escape back; Enter
    // then picks the opening picture's entry as ever.
    play_keys(held(KEY_O, 0, 50) + held(KEY_DOWN, 200, 40) + held(KEY_DOWN, 300, 40) + held(KEY_LEFT, 400, 40) +
              held(KEY_ESC, 600, 60) + held(KEY_ENTER, 900, 200));
    // Traced: O at 0 opens the options. Down at 200 and 300 reaches music, and Left at 400 makes
    // it 9. At 500 the options screen covers the picture. Escape at 600 saves and returns, and
    // Enter at 900 picks the entry.
    menu_seen_at_500 = true;
    sched_install_int(look_at_500, 500);
    EXPECT_EQ(run_menu(), CHOICE_TWO_PLAYERS);
    EXPECT_FALSE(menu_seen_at_500) << "the options screen was not shown";
    EXPECT_TRUE(shows_picture(screen, "menu1.bmp"));
    // The change reaches the settings in force, the audio level and the saved file alike.
    EXPECT_EQ(settings_in_force().music, 9);
    EXPECT_EQ(music_level(), 9);
    std::ifstream saved(home.file());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("music = 9\n"), std::string::npos) << text.str();
    // Puts the shared settings back for later tests.
    settings_in_force() = Settings();
}

// ---------------------------------------------------------------- failures in the window

struct LinesCase {
    const char *what;
    std::string message;
    // Width in characters of each line.
    size_t width;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.what; }

// Traced for width 42: "picture menu3.bmp cannot be opened: No" is 38 characters, and adding "
// such" would make 43. A 33-character path at width 10 is cut into pieces of 10, 10, 10 and 3, and
// the last piece takes " now". The program-name prefix and trailing newline are dropped, leaving
// nothing in the last case.
const LinesCase LINES_CASES[] = {
    {"program_name_and_newline_left_out", "quebrapau: picture menu3.bmp is cut short\n", 40,
     {"picture menu3.bmp is cut short"}},
    {"broken_at_spaces", "quebrapau: picture menu3.bmp cannot be opened: No such file or directory\n", 42,
     {"picture menu3.bmp cannot be opened: No", "such file or directory"}},
    {"a_word_longer_than_a_line_is_cut", "see /a/very/long/path/to/the/file.bmp now", 10,
     {"see", "/a/very/lo", "ng/path/to", "/the/file.", "bmp now"}},
    {"a_word_of_a_line_exactly", "abcde fghij", 5, {"abcde", "fghij"}},
    {"nothing", "quebrapau: \n", 10, {}},
};

class FailureLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(FailureLinesTest, BreaksTheWordsIntoLinesOfTheWidth)
{
    // Each message is broken at its own width.
    EXPECT_EQ(failure_lines(GetParam().message, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Messages, FailureLinesTest, ::testing::ValuesIn(LINES_CASES),
                         [](const auto &info) { return std::string(info.param.what); });

// Each line the game ends with, as standard error says it, and the window's words for it.
struct WordsCase {
    const char *line;
    const char *words;
};

// Hosts, ports, versions and paths, even one with a space, are carried into the words exactly as
// the line gives them. A leading program name and trailing newline are accepted as in real output.
const WordsCase WORDS_CASES[] = {
    {"quebrapau: no game answered at 10.0.0.2:24642\n", "NINGUEM RESPONDEU EM 10.0.0.2:24642"},
    {"refused by casa:24642: the game is full", "O JOGO EM casa:24642 ESTA CHEIO"},
    {"refused by 10.0.0.2:24642: another version (version 1.1.0 there, 1.0.0 here)",
     "O JOGO EM 10.0.0.2:24642 E DE OUTRA VERSAO: 1.1.0 LA, 1.0.0 AQUI"},
    {"cannot join 10.0.0.2:24642: version 0.9 there, 1.0.0 here",
     "O JOGO EM 10.0.0.2:24642 E DE OUTRA VERSAO: 0.9 LA, 1.0.0 AQUI"},
    {"cannot listen on port 24642 (is another program using it?)", "A PORTA 24642 ESTA OCUPADA (OUTRO PROGRAMA A USA?)"},
    {"cannot find the host 'casa'", "ENDERECO DESCONHECIDO: casa"},
    {"the other player ended the game", "O OUTRO JOGADOR SAIU DO JOGO"},
    {"lost the other player: nothing heard for 12 s", "O OUTRO JOGADOR SUMIU: NADA CHEGOU DELE EM 12 S"},
    {"lost the other player: its link closed", "O OUTRO JOGADOR SUMIU: A CONEXAO FECHOU"},
    {"the two games parted at stage tick 57", "OS DOIS JOGOS DIVERGIRAM NO TIQUE 57 DA FASE"},
    {"the players' game ended", "O JOGO DOS JOGADORES TERMINOU"},
    {"dropped by 10.0.0.2:24642: this spectator fell too far behind the game",
     "O JOGO EM 10.0.0.2:24642 DESLIGOU ESTE ESPECTADOR: FICOU ATRASADO DEMAIS"},
    {"quebrapau: picture menu3.bmp cannot be opened: No such file or directory\n", "FALTA A FIGURA menu3.bmp"},
    {"picture menu3.bmp is 640x480, smaller than the 1024x768 the game needs",
     "A FIGURA menu3.bmp TEM 640 X 480, MENOS QUE OS 1024 X 768 DE QUE O JOGO PRECISA"},
    {"picture menu3.bmp is a PNG file, not a BMP file", "A FIGURA menu3.bmp NAO E UM ARQUIVO BMP"},
    {"picture menu3.bmp has 2 colour planes, not 1", "A FIGURA menu3.bmp ESTA DANIFICADA"},
    {"data directory /usr/share/games/quebrapau cannot be opened: Permission denied",
     "A PASTA DE DADOS /usr/share/games/quebrapau NAO PODE SER ABERTA"},
    {"/tmp/a game.replay is damaged: line 70: no check at 10.0 s", "O REPLAY /tmp/a game.replay ESTA DANIFICADO NA LINHA 70"},
    {"a.replay: cannot be opened: No such file or directory", "O REPLAY a.replay NAO EXISTE"},
    {"a.replay: recorded by version 0.9 of the game, this is 1.0.0",
     "O REPLAY a.replay FOI GRAVADO PELA VERSAO 0.9 DO JOGO; ESTA E A 1.0.0"},
    {"a.replay: not a replay file", "O ARQUIVO a.replay NAO E UM REPLAY"},
    {"a.replay: is a directory, not a replay file", "O REPLAY a.replay NAO E UM ARQUIVO COMUM"},
};

// Cases are printed by their English line.
void PrintTo(const WordsCase &c, std::ostream *os) { *os << c.line; }

class FailureWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FailureWordsTest, SaysTheLineInTheScreensWordsKeepingItsNamesAndNumbers)
{
    EXPECT_EQ(failure_words(GetParam().line), GetParam().words);
}

// No name generator, so the cases are named by their index.
INSTANTIATE_TEST_SUITE_P(Lines, FailureWordsTest, ::testing::ValuesIn(WORDS_CASES));

TEST(FailureWords, ALineOfTheGamesOwnReadersIsNeverLeftInEnglish)
{
    // What the replay reader says of files it cannot take, as load_replay words it.
    char where[] = "/tmp/quebrapau-words-XXXXXX";
    // A folder of the test's own for the four kinds of file the reader refuses.
    const std::string dir = mkdtemp(where);
    const std::string missing = dir + "/none.replay", empty = dir + "/empty.replay", other = dir + "/other.replay";
    std::ofstream(empty).close();
    // Well-formed in shape but recorded by version 0.0.1, so the refusal is about the version.
    std::ofstream(other) << "quebrapau replay 1\ngame 0.0.1\nplayers 1\nseed 1\n0 end 0 escape\n";
    // The four paths are a missing file, an empty one, another version's replay, and the folder
    // itself.
    for (const std::string &path : {missing, empty, other, dir}) {
        Replay replay;
        ASSERT_FALSE(load_replay(path.c_str(), &replay)) << path;
        // replay_load_fault() is read right after each failed load. Its words must not begin with
        // UNKNOWN_FAILURE_WORDS, so every refusal the reader makes has words of its own.
        EXPECT_EQ(failure_words(replay_load_fault()).rfind(UNKNOWN_FAILURE_WORDS, 0), std::string::npos)
            << replay_load_fault();
    }
    std::filesystem::remove_all(dir);
    // A line with no words of its own gets UNKNOWN_FAILURE_WORDS, a space, then the line as it
    // stands, so nothing is hidden.
    EXPECT_EQ(failure_words("something new went wrong"), std::string(UNKNOWN_FAILURE_WORDS) + " something new went wrong");
}

// ---------------------------------------------------------------- the replay shelf

// The recorder's names as the shelf reads them: UTC, the local time of earlier
// versions, the later games of a second, and names that are not the game's.
struct NameCase {
    const char *name;
    // Whether read_recording_name accepts the name at all.
    bool read;
    time_t when;   // for a UTC name
    // 1 for a name with no number after Z; otherwise the number given, from 2 to 99.
    int sequence;
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

// Rules the rows keep. A bare name is sequence 1, so -1 is refused, as are -02 and -100. The month
// must be at most 12 and the hour at most 23. Anything after .replay is refused. A name without Z
// is accepted as local time.
const NameCase NAME_CASES[] = {
    {"2026-12-17_10-45-12Z.replay", true, 1797504312, 1},
    {"2026-12-17_10-45-12Z-2.replay", true, 1797504312, 2},
    {"2026-12-17_10-45-12Z-99.replay", true, 1797504312, 99},
    {"2026-12-17_10-45-12.replay", true, -1, 1},   // local time, as earlier versions named it
    {"2026-12-17_10-45-12Z-1.replay", false, 0, 0},   // the first game of a second has no number
    {"2026-12-17_10-45-12Z-02.replay", false, 0, 0},
    {"2026-12-17_10-45-12Z-100.replay", false, 0, 0},
    {"2026-13-17_10-45-12Z.replay", false, 0, 0},   // no such month
    {"2026-12-17_24-45-12Z.replay", false, 0, 0},   // no such hour
    {"2026-12-17_10-45-12Z.replay.new", false, 0, 0},
    {"1 my best game ever.replay", false, 0, 0},
    {"0-keep.replay", false, 0, 0},
    {"kept", false, 0, 0},
    {"", false, 0, 0},
};

class ReplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReplayNameTest, ReadsTheRecordersNamesExactly)
{
    const NameCase &c = GetParam();
    // Both fields start at -1, so a field the reader leaves unset cannot pass by matching a zero
    // in the table.
    RecordingName r = {-1, -1};
    ASSERT_EQ(read_recording_name(c.name, &r), c.read);
    if (!c.read)
        return;
    EXPECT_EQ(r.sequence, c.sequence);
    // A local-time name's moment depends on the machine's time zone, so it is not compared. The
    // table marks such cases with -1.
    if (c.when >= 0) {
        EXPECT_EQ(r.when, c.when);
    }
}

// File names hold dashes and dots, which gtest does not allow in test names, so cases are named by
// index.
INSTANTIATE_TEST_SUITE_P(Names, ReplayNameTest, ::testing::ValuesIn(NAME_CASES),
                         [](const auto &info) { return "case_" + std::to_string(info.index); });

// A replay directory of the test's own, with its kept/ folder.
class ShelfFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quebrapau-shelf-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Each test starts with kept/ present, except where a test removes it.
        fs::create_directories(dir_ / "kept");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing.
        fs::remove_all(dir_, ec);
    }
    void copy_corpus(const char *game, const fs::path &to)
    {
        // copy_file with default options fails on an existing target. Each call here copies to a
        // name not yet present.
        fs::copy_file(fs::path(DATA_DIR) / ".." / "tests" / "replays" / game, to);
    }
    fs::path dir_;
};

TEST_F(ShelfFolder, RowsComeNewestFirstWithTheirEndsAndTheKeptDamagedAndOtherVersionsShown)
{
    copy_corpus("one_player_game_over.replay", dir_ / "2026-12-17_10-45-12Z.replay");
    copy_corpus("two_players_victory.replay", dir_ / "kept" / "2026-12-17_10-45-12Z-2.replay");
    // Named as a recording but damaged: it claims 3 players, which the reader refuses.
    std::ofstream(dir_ / "2026-12-18_09-00-00Z.replay") << "quebrapau replay 1\ngame 1.0.0\nplayers 3\n";
    copy_corpus("two_players_fight.replay", dir_ / "2025-12-31_23-59-59Z.replay");
    std::ofstream(dir_ / "2025-01-01_00-00-00Z.replay") << "quebrapau replay 1\ngame 0.9.1+git.20251231.abcdef1\nplayers 2\nseed 1\n";
    // Neither this nor the next file has a recorder's name, so the shelf lists 5 rows of the 7
    // files.
    std::ofstream(dir_ / "notes.txt") << "not a replay\n";
    std::ofstream(dir_ / "1 my best game ever.replay") << "a player's own file\n";

    ShelfState s;
    open_shelf(&s, dir_.string());
    std::vector<ShelfRow> &rows = s.rows;
    ASSERT_EQ(rows.size(), 5u);
    // open_shelf only lists. Reading is deferred to read_rows_shown, so a long folder opens
    // without reading every file.
    EXPECT_FALSE(rows[0].read) << "nothing is read before it is shown";
    read_rows_shown(&s);
    // Newest first by the time in the name. Within one second, sequence 2 comes before sequence 1,
    // and a kept file sorts with the others.
    EXPECT_EQ(fs::path(rows[0].path).filename(), "2026-12-18_09-00-00Z.replay");
    EXPECT_NE(rows[0].fault, "");   // damaged: its fault shown, not hidden
    EXPECT_EQ(fs::path(rows[1].path).filename(), "2026-12-17_10-45-12Z-2.replay");
    EXPECT_TRUE(rows[1].kept);
    EXPECT_EQ(rows[1].players, 2);
    EXPECT_EQ(rows[1].length_ms, 35000);
    EXPECT_EQ(rows[1].how, "victory");
    EXPECT_EQ(fs::path(rows[2].path).filename(), "2026-12-17_10-45-12Z.replay");
    EXPECT_FALSE(rows[2].kept);
    EXPECT_EQ(rows[2].players, 1);
    // 8300 ms shows as 0:08 below: seconds are cut, not rounded.
    EXPECT_EQ(rows[2].length_ms, 8300);
    EXPECT_EQ(rows[2].how, "game-over");
    EXPECT_EQ(fs::path(rows[3].path).filename(), "2025-12-31_23-59-59Z.replay");
    // Two columns lead each row: "* " for a kept recording and two spaces otherwise.
    EXPECT_EQ(row_text(rows[2]).substr(0, 2), "  ");
    EXPECT_EQ(row_text(rows[1]).substr(0, 2), "* ");
    EXPECT_NE(row_text(rows[1]).find("2 JOGADORES   0:35  VITORIA"), std::string::npos) << row_text(rows[1]);
    EXPECT_NE(row_text(rows[2]).find("1 JOGADOR     0:08  FIM DE JOGO"), std::string::npos) << row_text(rows[2]);
    EXPECT_NE(row_text(rows[0]).find("DANIFICADO: "), std::string::npos) << row_text(rows[0]);
    // Another version's recording is no damaged one, and its version is said whole.
    std::string other = row_text(rows[4]);
    // The version string is shown whole, build suffix included, at the row's end.
    EXPECT_EQ(other.find("DANIFICADO"), std::string::npos) << other;
    const std::string says = "OUTRA VERSAO DO JOGO: 0.9.1+git.20251231.abcdef1";
    EXPECT_EQ(other.substr(other.size() - says.size()), says) << other;
    s.chosen = 4;
    // Enter on another version's row does not start the viewer. It gives NONE and a note instead.
    EXPECT_EQ(shelf_press(&s, KEY_ENTER), ShelfAction::NONE);
    EXPECT_EQ(s.note, "ESTE REPLAY E DE OUTRA VERSAO DO JOGO");
}

TEST_F(ShelfFolder, KeepingMovesIntoKeptAndBackOutAndDeleteRemovesTheRowAlone)
{
    copy_corpus("one_player_game_over.replay", dir_ / "2026-12-17_10-45-12Z.replay");
    copy_corpus("two_players_victory.replay", dir_ / "2026-12-17_10-45-13Z.replay");
    // kept/ is removed, so the first K must create it.
    fs::remove(dir_ / "kept");   // made by the first K
    ShelfState s;
    open_shelf(&s, dir_.string());
    ASSERT_EQ(s.rows.size(), 2u);
    // Row 1 is the 10-45-12Z recording, since 13Z is newer and comes first.
    s.chosen = 1;
    // Keeping moves the file into kept/, updates the row's path and marks it kept, with no note.
    carry_out_on_row(&s, ShelfAction::KEEP);
    EXPECT_EQ(s.note, "");
    EXPECT_TRUE(fs::exists(dir_ / "kept" / "2026-12-17_10-45-12Z.replay"));
    EXPECT_TRUE(s.rows[1].kept);
    EXPECT_EQ(s.rows[1].path, (dir_ / "kept" / "2026-12-17_10-45-12Z.replay").string());
    // K never puts a file back over one of the same name.
    copy_corpus("two_players_fight.replay", dir_ / "2026-12-17_10-45-12Z.replay");
    // A file has reappeared at the old place, so moving back out would overwrite it. K refuses
    // with a note and leaves both files where they are.
    carry_out_on_row(&s, ShelfAction::KEEP);
    EXPECT_EQ(s.note, "NAO FOI POSSIVEL");
    EXPECT_TRUE(fs::exists(dir_ / "kept" / "2026-12-17_10-45-12Z.replay"));
    fs::remove(dir_ / "2026-12-17_10-45-12Z.replay");
    s.note.clear();
    // With the way clear, K on a kept row moves it back out and clears kept.
    carry_out_on_row(&s, ShelfAction::KEEP);
    EXPECT_EQ(s.note, "");
    EXPECT_TRUE(fs::exists(dir_ / "2026-12-17_10-45-12Z.replay"));
    EXPECT_FALSE(s.rows[1].kept);
    s.chosen = 0;
    // Removing row 0 deletes its file and drops only that row; the other row and its file stay.
    carry_out_on_row(&s, ShelfAction::REMOVE);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "2026-12-17_10-45-13Z.replay"));
    EXPECT_EQ(fs::path(s.rows[0].path).filename(), "2026-12-17_10-45-12Z.replay");
}

// However a symbolic link is laid in the replay folder, Delete and K act inside it
// or not at all: a file outside is never removed nor a recording moved out.
TEST_F(ShelfFolder, NoSymbolicLinkLeadsDeleteOrKOutsideTheFolder)
{
    struct Case {
        const char *what;
        std::function<void(const fs::path &dir, const fs::path &outside)> lay;
        // How many rows the shelf must list when links are laid this way.
        size_t rows;   // what the shelf lists
    };
    const char *const NAME = "2026-12-17_10-45-12Z.replay", *const OWN = "2026-12-17_10-45-13Z.replay";
    // In the first case kept/ is a link, so only OWN is listed. In the second, both the kept entry
    // and a top-level entry are links to a file outside, and again only OWN is listed. In the
    // third, the whole folder is a link and nothing is listed.
    const Case cases[] = {
        {"kept/ a link to a folder outside", [&](const fs::path &dir, const fs::path &outside) {
             fs::remove(dir / "kept");
             fs::create_directory_symlink(outside, dir / "kept");
         }, 1},
        {"an entry a link to a recording outside", [&](const fs::path &dir, const fs::path &outside) {
             fs::create_symlink(outside / NAME, dir / "kept" / NAME);
             fs::create_symlink(outside / NAME, dir / "2026-12-17_10-45-14Z.replay");
         }, 1},
        {"the folder itself a link", [&](const fs::path &dir, const fs::path &outside) {
             fs::rename(dir, dir.string() + "-real");
             fs::create_directory_symlink(outside, dir);
         }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case in a fresh folder. In the third case, TearDown removes the link left by
        // the previous layout, and remove_all does not follow it.
        TearDown();
        SetUp();
        fs::path outside = dir_.string() + "-outside";
        fs::create_directories(outside);
        copy_corpus("one_player_game_over.replay", outside / NAME);
        // The recording that K might try to move: it must never land in outside/.
        copy_corpus("two_players_victory.replay", dir_ / OWN);
        c.lay(dir_, outside);
        ShelfState s;
        open_shelf(&s, dir_.string());
        ASSERT_EQ(s.rows.size(), c.rows);
        // Up to four K presses, with a Delete after the third, stopping if the rows run out. Both
        // moving directions and a removal are therefore tried against each layout.
        for (int press = 0; press < 4 && !s.rows.empty(); press++) {
            carry_out_on_row(&s, ShelfAction::KEEP);
            EXPECT_FALSE(fs::exists(outside / OWN)) << "K moved a recording out";
            if (press == 2)
                carry_out_on_row(&s, ShelfAction::REMOVE);
        }
        EXPECT_TRUE(fs::exists(outside / NAME)) << "a file outside was removed";
        // The outside folder must hold only its own file: nothing moved in, nothing removed.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
        fs::remove_all(outside);
        // The real folder moved aside by the third case is removed here; in the other cases it
        // does not exist.
        fs::remove_all(dir_.string() + "-real");
    }
}

TEST(ReplayShelf, EndingsAreSaidInThePlayersWords)
{
    EXPECT_EQ(ending_words("victory"), "VITORIA");
    EXPECT_EQ(ending_words("game-over"), "FIM DE JOGO");
    // A game left by Escape and one closed by the window read alike to the player.
    EXPECT_EQ(ending_words("escape"), "SAIU");
    EXPECT_EQ(ending_words("closed"), "SAIU");
}

TEST(ReplayShelf, KeysChooseAndDeleteAsksTwice)
{
    ShelfState s;
    // Three rows with nothing read; only row 1 carries a fault. chosen starts at 0.
    s.rows.resize(3);
    s.rows[1].fault = "line 3: players must be 1 or 2";
    EXPECT_EQ(shelf_press(&s, KEY_UP), ShelfAction::NONE);
    // Up from the first row wraps to the last; Down from there wraps back to 0.
    EXPECT_EQ(s.chosen, 2);   // wraps to the oldest
    EXPECT_EQ(shelf_press(&s, KEY_DOWN), ShelfAction::NONE);
    EXPECT_EQ(s.chosen, 0);
    EXPECT_EQ(shelf_press(&s, KEY_ENTER), ShelfAction::WATCH);
    EXPECT_EQ(shelf_press(&s, KEY_K), ShelfAction::KEEP);
    // The first Delete only arms confirming. Only a second Delete in a row gives REMOVE.
    EXPECT_EQ(shelf_press(&s, KEY_DEL), ShelfAction::NONE);
    EXPECT_TRUE(s.confirming);
    EXPECT_EQ(shelf_press(&s, KEY_DEL), ShelfAction::REMOVE);
    // Another key between the two presses asks again.
    shelf_press(&s, KEY_DEL);
    shelf_press(&s, KEY_DOWN);
    // The Down between the Deletes disarmed the first one, so this Delete asks again.
    EXPECT_EQ(shelf_press(&s, KEY_DEL), ShelfAction::NONE);
    // A damaged row is not watched.
    EXPECT_EQ(s.chosen, 1);
    // Row 1 has a fault, so Enter does not offer it for watching.
    EXPECT_EQ(shelf_press(&s, KEY_ENTER), ShelfAction::NONE);
    EXPECT_EQ(shelf_press(&s, KEY_ESC), ShelfAction::LEAVE);
    ShelfState empty;
    // With no rows, Enter does nothing and Escape still leaves.
    EXPECT_EQ(shelf_press(&empty, KEY_ENTER), ShelfAction::NONE);
    EXPECT_EQ(shelf_press(&empty, KEY_ESC), ShelfAction::LEAVE);
}

// ---------------------------------------------------------------- the viewer's overlay

TEST(ViewerOverlay, SaysTheSpeedTheTimeAndTheLengthAndFillsTheBarByProgress)
{
    // The four values are time played in ms, length in ms, speed, and a last flag that turns PAUSA
    // on in the next test. 35000 shows as 0:35, 80000 as 1:20 and 605000 as 10:05.
    EXPECT_EQ(overlay_words({35000, 80000, 2, false}), "REPLAY 2\xC3\x97 0:35 / 1:20");
    EXPECT_EQ(overlay_words({0, 605000, 4, true}), "REPLAY 4\xC3\x97 0:00 / 10:05");
    // A time past the length is shown as the length.
    EXPECT_EQ(overlay_words({90000, 80000, 1, false}), "REPLAY 1\xC3\x97 1:20 / 1:20");   // held at the end
    EXPECT_EQ(progress_pixels({0, 80000, 1, false}, 400), 0);
    // The bar is in proportion: 20000 of 80000 ms is a quarter of 400, which is 100 pixels.
    EXPECT_EQ(progress_pixels({20000, 80000, 1, false}, 400), 100);
    EXPECT_EQ(progress_pixels({90000, 80000, 1, false}, 400), 400);
    // With length 0 there is nothing to divide by, and the bar is drawn full.
    EXPECT_EQ(progress_pixels({0, 0, 1, false}, 400), 400);   // a game of no length is all played
}

// Pixels of the overlay's box that are PAUSA's red.
int pausa_pixels(BITMAP *b)
{
    // Counts pixels in the overlay box, both bounds inclusive, that have PAUSA's exact red.
    int n = 0;
    for (int y = OVERLAY_Y0; y <= OVERLAY_Y1; y++)
        for (int x = OVERLAY_X0; x <= OVERLAY_X1; x++)
            n += getpixel(b, x, y) == makecol(255, 80, 80);
    return n;
}

TEST(ViewerOverlay, PausaShowsOnlyWhilePausedAndTheFrameOutsideTheBoxIsUntouched)
{
    BITMAP *b = create_bitmap(1024, 768);
    // A background colour the overlay does not draw with, so any change outside the box shows.
    clear_to_color(b, makecol(1, 2, 3));
    draw_viewer_overlay(b, {1000, 8000, 1, false});
    // Unpaused, not one pixel of PAUSA's red is drawn.
    EXPECT_EQ(pausa_pixels(b), 0);
    draw_viewer_overlay(b, {1000, 8000, 1, true});
    EXPECT_GT(pausa_pixels(b), 20);
    int outside = 0;
    // Every third pixel in each direction is checked outside the box; all must keep the background
    // colour.
    for (int y = 0; y < 768; y += 3)
        for (int x = 0; x < 1024; x += 3)
            if ((x < OVERLAY_X0 || x > OVERLAY_X1 || y < OVERLAY_Y0 || y > OVERLAY_Y1) &&
                getpixel(b, x, y) != makecol(1, 2, 3))
                outside++;
    EXPECT_EQ(outside, 0);
    destroy_bitmap(b);
}

// ---------------------------------------------------------------- R on the menu

// A replay directory of the test's own (empty), as XDG_DATA_HOME.
class DataHome {
public:
    DataHome()
    {
        // Same scheme as ConfigHome, for XDG_DATA_HOME. The replay shelf looks for recordings
        // there, and none exist.
        char tmpl[] = "/tmp/quebrapau-data-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const char *was = getenv("XDG_DATA_HOME");
        had_ = was != nullptr;
        was_ = was ? was : "";
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    ~DataHome()
    {
        if (had_)
            setenv("XDG_DATA_HOME", was_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    std::string dir_, was_;
    bool had_;
};

struct ShelfKeyCase {
    const char *what;
    // Passed to allow_replay_shelf: false stands for a game of two machines waiting.
    bool allowed;
    // Whether the screen opened by the key hides the opening picture at 500.
    bool shelf_seen;
};

void PrintTo(const ShelfKeyCase &c, std::ostream *os) { *os << c.what; }

// TEST_P needs the parameter interface, while WorldTest provides the scripted world, so the
// fixture takes both.
class ShelfKeyTest : public WorldTest, public ::testing::WithParamInterface<ShelfKeyCase> {};

TEST_P(ShelfKeyTest, ROpensTheShelfUnlessAGameOfTwoMachinesWaits)
{
    DataHome home;
    menu_added_keys = open_screen_of_menu_key;   // as main hands them to the menu
    // The same switch governs both R and N, as the two tests show.
    allow_replay_shelf(GetParam().allowed);
    // R on the opening picture; Escape at 600 leaves the shelf; Enter then picks the
    // opening picture's entry as ever.
    play_keys(held(KEY_R, 0, 50) + held(KEY_ESC, 600, 60) + held(KEY_ENTER, 900, 200));
    menu_seen_at_500 = true;
    sched_install_int(look_at_500, 500);
    EXPECT_EQ(run_menu(), CHOICE_TWO_PLAYERS);
    // Traced: R at 0 opens the shelf when allowed, and at 500 the picture is hidden. When not
    // allowed, R does nothing, and the picture still shows at 500.
    EXPECT_EQ(!menu_seen_at_500, GetParam().shelf_seen);
    EXPECT_TRUE(shows_picture(screen, "menu1.bmp"));
}

TEST_P(ShelfKeyTest, NOpensTheNetworkScreenUnlessAGameOfTwoMachinesWaits)
{
    menu_added_keys = open_screen_of_menu_key;
    allow_replay_shelf(GetParam().allowed);
    // N on the opening picture; Escape at 600 leaves the network screen, which has
    // neither hosted nor looked for a game; Enter then picks the opening picture's entry.
    play_keys(held(KEY_N, 0, 50) + held(KEY_ESC, 600, 60) + held(KEY_ENTER, 900, 200));
    menu_seen_at_500 = true;
    sched_install_int(look_at_500, 500);
    // run_menu is given network_game_reached. Escape before hosting or joining must leave it false
    // and return to the picture.
    EXPECT_EQ(run_menu(network_game_reached), CHOICE_TWO_PLAYERS);
    EXPECT_EQ(!menu_seen_at_500, GetParam().shelf_seen);
    EXPECT_TRUE(shows_picture(screen, "menu1.bmp"));
    EXPECT_FALSE(network_game_reached());
}

// The two cases give each test both outcomes: the screen opens, or the key is ignored.
INSTANTIATE_TEST_SUITE_P(Games, ShelfKeyTest,
                         ::testing::Values(ShelfKeyCase{"one_machine", true, true},
                                           ShelfKeyCase{"two_machines", false, false}),
                         [](const auto &info) { return std::string(info.param.what); });

}   // namespace
