// End-to-end tests of failures said in a window: a picture missing when standard
// error is no terminal leaves a small window with the words until a key is pressed or
// ten seconds pass, with the line on standard error and the status as ever.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::string kLine = "quebrapau: picture menu3.bmp cannot be opened: No such file or directory\n";

// The game's data with menu3.bmp left out, in a folder of the test's own.
struct DataWithoutMenu3 {
    fs::path dir;
    DataWithoutMenu3()
    {
        char tmpl[] = "/tmp/quebrapau-error-window-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        for (const auto &e : fs::directory_iterator(kData))
            if (e.path().filename() != "menu3.bmp")
                fs::create_symlink(e.path(), dir / e.path().filename());
    }
    ~DataWithoutMenu3()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// How many pixels of the shot are near colour.
int pixels_near(const Picture &shot, const Rgb &colour)
{
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            n += near(shot.at(x, y), colour, kColourTolerance);
    return n;
}

class ErrorWindowE2E : public GameSession {
protected:
    // Starts the game on the damaged data (standard error a pipe: no terminal) and
    // waits for its window; true when it shows the failure: its dark red, and
    // lettering in white.
    bool window_with_failure(std::unique_ptr<GameRun> *run)
    {
        *run = launch(data_.dir.string());
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_))
            return false;
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w_, &a);
        EXPECT_EQ(a.width, 512);
        EXPECT_EQ(a.height, 384);
        for (int tries = 0; tries < 30; ++tries) {
            auto shot = grab_window(dpy_, w_);
            if (shot && pixels_near(*shot, {40, 8, 12}) > shot->width * shot->height / 2 &&
                pixels_near(*shot, {240, 240, 240}) > 200)
                return true;
            sleep_ms(100);
        }
        return false;
    }

    DataWithoutMenu3 data_;
};

TEST_F(ErrorWindowE2E, AKeyEndsTheWindowAtOnceWithTheStatusAsEver)
{
    std::unique_ptr<GameRun> run;
    ASSERT_TRUE(window_with_failure(&run)) << "no failure shown" << transcript(*run);
    EXPECT_EQ(run->stderr_text(), kLine) << transcript(*run);
    sleep_ms(500);
    ASSERT_TRUE(run->running()) << transcript(*run);
    hold_key(dpy_, XK_space, 100);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "a key did not end it" << transcript(*run);
    EXPECT_EQ(*status, 2) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), kLine) << transcript(*run);
}

TEST_F(ErrorWindowE2E, WithoutAKeyTheWindowStaysForTenSeconds)
{
    std::unique_ptr<GameRun> run;
    const auto start = Clock::now();
    ASSERT_TRUE(window_with_failure(&run)) << "no failure shown" << transcript(*run);
    sleep_ms(std::max(0, 7000 - ms_since(start)));
    EXPECT_TRUE(run->running()) << "gone before ten seconds" << transcript(*run);
    auto status = run->wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still there long after ten seconds" << transcript(*run);
    EXPECT_EQ(*status, 2) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), kLine) << transcript(*run);
}

}   // namespace
