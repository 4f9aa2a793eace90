// Presenting pictures on a screen of any size: a plain copy at 1024x768, the
// library's scaling otherwise, for frames, the menu and the end pictures alike.
#include <cstring>

#include "game/menu.h"
#include "platform/frame_size.h"
#include "platform/present.h"
#include "render/render.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace {

// Puts a memory screen of the given size in place of the test's 1024x768 one.
class ScreenOfSize {
public:
    ScreenOfSize(int w, int h) : saved_(screen)
    {
        screen = create_bitmap(w, h);
        clear_to_color(screen, makecol(1, 2, 3));
    }
    ~ScreenOfSize()
    {
        destroy_bitmap(screen);
        screen = saved_;
    }

private:
    BITMAP *saved_;
};

struct ScreenCase {
    const char *what;
    int w, h;
};

// Names a case in test output by its name.
void PrintTo(const ScreenCase &c, std::ostream *os) { *os << c.what; }

class PresentTest : public WorldTest, public ::testing::WithParamInterface<ScreenCase> {};

// A picture wider than a frame: four quadrants of colour, and a strip past
// column 1024 (as on a stage's long background) that must never show.
BITMAP *quadrants(int *colours, int *strip)
{
    BITMAP *picture = create_bitmap(FRAME_W + 76, FRAME_H);
    colours[0] = makecol(255, 0, 0);
    colours[1] = makecol(0, 255, 0);
    colours[2] = makecol(0, 0, 255);
    colours[3] = makecol(255, 255, 0);
    *strip = makecol(255, 0, 255);
    rectfill(picture, 0, 0, 511, 383, colours[0]);
    rectfill(picture, 512, 0, 1023, 383, colours[1]);
    rectfill(picture, 0, 384, 511, 767, colours[2]);
    rectfill(picture, 512, 384, 1023, 767, colours[3]);
    rectfill(picture, 1024, 0, picture->w - 1, 767, *strip);
    return picture;
}

TEST_P(PresentTest, ThePictureFillsTheScreenScaled)
{
    const ScreenCase &c = GetParam();
    ScreenOfSize size(c.w, c.h);
    int colours[4], strip;
    BITMAP *picture = quadrants(colours, &strip);
    present(picture);
    // Each quadrant around its scaled centre, and the screen's four corners.
    for (int q = 0; q < 4; q++) {
        int x = (q % 2 ? 3 : 1) * c.w / 4, y = (q / 2 ? 3 : 1) * c.h / 4;
        EXPECT_EQ(getpixel(screen, x, y), colours[q]) << c.what << " quadrant " << q;
    }
    EXPECT_EQ(getpixel(screen, 0, 0), colours[0]) << c.what;
    EXPECT_EQ(getpixel(screen, c.w - 1, 0), colours[1]) << c.what;
    EXPECT_EQ(getpixel(screen, 0, c.h - 1), colours[2]) << c.what;
    EXPECT_EQ(getpixel(screen, c.w - 1, c.h - 1), colours[3]) << c.what;
    int strays = 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            strays += getpixel(screen, x, y) == strip;
    EXPECT_EQ(strays, 0) << c.what << ": the picture past column 1024 shows";
    destroy_bitmap(picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PresentTest,
                         ::testing::Values(ScreenCase{"scale_1", 1024, 768}, ScreenCase{"scale_0_75", 768, 576},
                                           ScreenCase{"scale_2", 2048, 1536}, ScreenCase{"scale_0_3", 307, 230}),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) { return info.param.what; });

TEST_F(WorldTest, AtScaleOneThePictureIsCopiedExactly)
{
    BITMAP *picture = load_bitmap("menu1.bmp", NULL);
    ASSERT_TRUE(picture);
    present(picture);
    bool same = true;
    for (int y = 0; y < FRAME_H && same; y++)
        same = memcmp(picture->line[y], screen->line[y], FRAME_W * 2) == 0;
    EXPECT_TRUE(same);
    destroy_bitmap(picture);
}

// Pixels of bmp in the rectangle that are the HUD's pure blue.
int blue_pixels(BITMAP *bmp, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += getpixel(bmp, x, y) == makecol(0, 0, 255);
    return n;
}

TEST_F(TwoPlayerTest, AFrameOnAScaledScreenKeepsItsHudInItsCorners)
{
    ScreenOfSize size(768, 576);
    advance(100);
    EXPECT_GT(blue_pixels(screen, 0, 0, 70, 14), 0) << "player one's HUD";
    EXPECT_GT(blue_pixels(screen, 375, 0, 445, 14), 0) << "player two's HUD";
    EXPECT_EQ(blue_pixels(screen, 100, 0, 370, 14), 0) << "blue between the corners";
    EXPECT_EQ(blue_pixels(screen, 0, 20, 767, 575), 0) << "blue below the HUD";
}

TEST_F(WorldTest, TheMenuOnAScaledScreenShowsItsPictureScaledByTheLibrary)
{
    ScreenOfSize size(2048, 1536);
    play_keys(held(KEY_DOWN, 0, 50) + held(KEY_ENTER, 100, 200));
    ASSERT_EQ(run_menu(), 2);
    BITMAP *picture = load_bitmap("menu2.bmp", NULL);
    BITMAP *expected = create_bitmap(2048, 1536);
    stretch_blit(picture, expected, 0, 0, 1024, 768, 0, 0, 2048, 1536);
    bool same = true;
    for (int y = 0; y < 1536 && same; y++)
        same = memcmp(expected->line[y], screen->line[y], 2048 * 2) == 0;
    EXPECT_TRUE(same);
    destroy_bitmap(expected);
    destroy_bitmap(picture);
}

}   // namespace
