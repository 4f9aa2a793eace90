// End-to-end tests of damaged and changing picture files against the real binary:
// damage found before the menu ends the program at once with one line and status 2;
// pictures deleted, replaced or damaged once the menu has shown change nothing.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kRefusedMs = 1000;   // a damaged picture ends the program within a second
constexpr long kModestPeakKb = 64 * 1024;

// A folder holding a link to every picture of the game, removed on destruction.
// A picture to damage is first made a copy of its own, so data/ is never touched.
struct LinkedData {
    fs::path dir;
    LinkedData()
    {
        char tmpl[] = "/tmp/quebrapau-links-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        for (const auto &entry : fs::directory_iterator(kData))
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    }
    ~LinkedData()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The path of a picture, made a file of its own.
    fs::path own(const std::string &file)
    {
        const fs::path p = dir / file;
        fs::remove(p);
        fs::copy_file(fs::path(kData) / file, p);
        return p;
    }
};

// The little-endian 32-bit field at `at` of a file set to v.
void set_field(const fs::path &p, std::streamoff at, uint32_t v)
{
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    for (int i = 0; i < 4; ++i)
        f.put(char((v >> (8 * i)) & 255));
}

struct Damage {
    const char *name;
    const char *file;
    std::function<void(LinkedData &, const char *)> make;
    const char *reason;
};

const Damage kDamages[] = {
    {"sheet_claims_65536_square", "wolverine.bmp",
     [](LinkedData &d, const char *f) {
         const auto p = d.own(f);
         set_field(p, 18, 65536);
         set_field(p, 22, 65536);
     },
     "at most 8192"},
    {"background_claims_two_million_rows", "cenario.bmp",
     [](LinkedData &d, const char *f) { set_field(d.own(f), 22, 2000000); }, "at most 8192"},
    {"menu_claims_rle8", "menu1.bmp",
     [](LinkedData &d, const char *f) {
         const auto p = d.own(f);
         set_field(p, 28, 8);   // 8 bits a pixel and the 2 bytes after: compression 0
         set_field(p, 30, 1);
     },
     "RLE8"},
    {"menu_of_8_bits_without_a_palette", "menu1.bmp",
     [](LinkedData &d, const char *f) { set_field(d.own(f), 28, 8); },   // and compression 0
     "has no palette"},
    {"background_8192_square_passes_the_memory_bound", "cenario.bmp",
     [](LinkedData &d, const char *f) {
         const auto p = d.own(f);
         set_field(p, 18, 8192);
         set_field(p, 22, 8192);
         fs::resize_file(p, 54 + 8192ull * 8192 * 3);   // sparse: every row there
     },
     "past their 64 MB of memory"},
    {"sheet_cut_at_half", "blanka.bmp",
     [](LinkedData &d, const char *f) {
         const auto p = d.own(f);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "cut short"},
    {"end_picture_is_a_fifo", "youwin.bmp",
     [](LinkedData &d, const char *f) {
         fs::remove(d.dir / f);
         mkfifo((d.dir / f).c_str(), 0644);
     },
     "FIFO"},
    {"end_picture_is_a_symlink_loop", "gameover.bmp",
     [](LinkedData &d, const char *f) {
         fs::remove(d.dir / f);
         fs::create_symlink(d.dir / f, d.dir / f);
     },
     "symbolic links"},
};

// Names a case in failure messages by its name.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }

class DamagedPictureBinaryE2E : public GameSession, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPictureBinaryE2E, OneLineStatusTwoWithinASecondInModestMemory)
{
    const Damage &d = GetParam();
    LinkedData data;
    d.make(data, d.file);

    // Without a display: the line and the status alone (with one, the words are also
    // shown in a window when standard error is no terminal: see test_error_window_e2e).
    auto run = std::make_unique<GameRun>(program_, data.dir.string(), std::nullopt);
    auto status = run->wait_exit(kRefusedMs);
    if (!status) {
        status = run->wait_exit(kStartupMs);   // to tell a slow end from a hang
        FAIL() << "still running " << kRefusedMs << " ms after start (then "
               << (status ? "ended" : "hung") << ")" << transcript(*run);
    }
    EXPECT_EQ(*status, 2) << transcript(*run);
    const std::string err = run->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << transcript(*run);
    EXPECT_NE(err.find(d.file), std::string::npos) << transcript(*run);
    EXPECT_NE(err.find(d.reason), std::string::npos) << transcript(*run);
    EXPECT_LE(run->peak_kb().value_or(-1), kModestPeakKb) << "kB at the peak" << transcript(*run);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedPictureBinaryE2E, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// Once the menu has shown: the second stage's background deleted, the victory picture
// replaced by a FIFO, an enemy's sheet overwritten with garbage in place. The game
// still plays both stages to the victory picture, says nothing and ends with 0.
TEST_F(GameSession, PicturesChangedAfterTheMenuChangeNothing)
{
    auto youwin = picture("youwin.bmp"), street = picture("cenario2.bmp"),
         harbour = picture("cenario.bmp");
    ASSERT_TRUE(youwin && street && harbour);
    const auto pts = telling_points(*youwin, {*street, *harbour});
    LinkedData data;
    const fs::path sheet = data.own("chunli.bmp");

    auto run = open_menu(data.dir.string());
    ASSERT_TRUE(run);
    fs::remove(data.dir / "cenario.bmp");
    fs::remove(data.dir / "youwin.bmp");
    ASSERT_EQ(mkfifo((data.dir / "youwin.bmp").c_str(), 0644), 0);
    sleep_ms(2500);   // the menu decodes the sheets meanwhile; the backgrounds wait for the choice
    {
        std::fstream f(sheet, std::ios::binary | std::ios::in | std::ios::out);
        for (uintmax_t i = 0, n = fs::file_size(sheet); i < n; ++i)
            f.put(char(i * 7 + 3));
    }

    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*run);
    ASSERT_TRUE(run->wait_for_output("to mexendo com : ", kReactMs)) << transcript(*run);
    // Caps Lock held: the second stage on one tick, the victory picture on the next.
    key_down(dpy_, XK_Caps_Lock);
    bool victory = false;
    const auto start = Clock::now();
    while (!victory && run->running() && ms_since(start) < kReactMs) {
        auto shot = grab_window(dpy_, w_);
        victory = shot && shows(*shot, *youwin, pts);
    }
    key_up(dpy_, XK_Caps_Lock);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "still running after the victory" << transcript(*run);
    EXPECT_TRUE(victory) << "youwin.bmp never shown" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text().find("quebrapau"), std::string::npos) << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("deu pau"), std::string::npos) << transcript(*run);
}

}   // namespace
