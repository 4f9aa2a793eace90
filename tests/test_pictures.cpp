// The game's pictures in data/: sizes, sprite-sheet cells, transparency, and
// that the paint tool reproduces them exactly.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "characters/sheets.h"
#include "game/picture_files.h"

#ifndef DATA_DIR
#error "DATA_DIR must name the directory holding the game's pictures"
#endif

// A sheet reads as its file in ctest's list.
static void PrintTo(const FighterSheet &s, std::ostream *os) { *os << s.file; }

namespace {

// Four sheets, and each FighterSheetTest case runs once against each of them.
const FighterSheet SHEETS[] = {PLAYER_ONE_SHEET, PLAYER_TWO_SHEET, QUICK_ENEMY_SHEET, HEAVY_ENEMY_SHEET};

// The case's name: the sheet's file without ".bmp".
std::string sheet_name(const ::testing::TestParamInfo<FighterSheet> &info)
{
    // The name is cut at the first dot, so "name.bmp" gives "name"; a file with no dot keeps its
    // whole name, because find returns npos and substr then takes everything.
    std::string file = info.param.file;
    return file.substr(0, file.find('.'));
}

std::string data_path(const std::string &name) { return std::string(DATA_DIR) + "/" + name; }

// Loads a picture the way the game does (16-bit colour is set by the runner).
struct Picture {
    BITMAP *bmp;
    // load_bitmap is given no palette to fill, and bmp stays null when the file fails to load, so
    // every test asserts bmp before it reads pixels.
    explicit Picture(const std::string &name) : bmp(load_bitmap(data_path(name).c_str(), nullptr)) {}
    ~Picture()
    {
        if (bmp)
            destroy_bitmap(bmp);
    }
    // A pixel counts as masked when it equals the bitmap's mask colour, which is what masked blits
    // leave undrawn.
    bool masked(int x, int y) const { return getpixel(bmp, x, y) == bitmap_mask_color(bmp); }
};

// A vertical strip of the sheet, frame_height tall, starting at column x and w columns wide.
struct Cell {
    int x, w;
};

// Frame-table entries 1..n, then attack cells 0..2d-1.
std::vector<Cell> cells_of(const FighterSheet &s)
{
    std::vector<Cell> cells;
    for (int i = 0; i < sheet_frame_cells(s); ++i)
        cells.push_back({i * s.frame_width, s.frame_width});
    // Attack cells start right after the last frame cell. With 3 frame cells 100 wide and
    // attack_frame_width 150, the cells start at 0, 100, 200, then 300 and 450.
    const int base = sheet_frame_cells(s) * s.frame_width;
    for (int k = 0; k < 2 * s.attack_frames; ++k)
        cells.push_back({base + k * s.attack_frame_width, s.attack_frame_width});
    return cells;
}

// Pairs of (right-facing, left-facing) cell indexes into cells_of().
std::vector<std::pair<int, int>> mirror_pairs(const FighterSheet &s)
{
    // Indexes follow the order of cells_of. Cells 0 and 1 pair, then jump cells by facing, then
    // walk cells, then attack cells. With walk 2, jump 1 and attack 1 this gives {0,1}, {2,3},
    // {4,6}, {5,7} and {a,a+1}.
    const int b = s.walk_frames, c = s.jump_frames, d = s.attack_frames;
    std::vector<std::pair<int, int>> pairs = {{0, 1}};
    for (int i = 0; i < c; ++i)
        pairs.push_back({2 + i, 2 + c + i});
    for (int i = 0; i < b; ++i)
        pairs.push_back({2 + 2 * c + i, 2 + 2 * c + b + i});
    const int a = sheet_frame_cells(s);
    for (int k = 0; k < d; ++k)
        pairs.push_back({a + k, a + d + k});
    return pairs;
}

class FighterSheetTest : public ::testing::TestWithParam<FighterSheet> {};

TEST_P(FighterSheetTest, HasTheSizeTheGameCuts)
{
    const FighterSheet &s = GetParam();
    Picture p(s.file);
    ASSERT_NE(p.bmp, nullptr) << s.file;
    // The width is asserted before any cell is read, so every cell coordinate from cells_of lies
    // inside the bitmap.
    EXPECT_EQ(bitmap_color_depth(p.bmp), 16);
    EXPECT_EQ(p.bmp->w, sheet_width(s));
    EXPECT_EQ(p.bmp->h, s.frame_height);
}

TEST_P(FighterSheetTest, EveryCellHoldsAFigureThatStaysInside)
{
    const FighterSheet &s = GetParam();
    Picture p(s.file);
    ASSERT_NE(p.bmp, nullptr);
    ASSERT_EQ(p.bmp->w, sheet_width(s));
    const std::vector<Cell> cells = cells_of(s);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell &c = cells[i];
        // Each cell needs at least one unmasked pixel, and its first and last columns must be
        // masked in every row, so no figure touches a cell edge.
        int figure = 0;
        for (int y = 0; y < s.frame_height; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
                figure += !p.masked(x, y);
        EXPECT_GT(figure, 0) << s.file << " cell " << i << " is empty";
        for (int y = 0; y < s.frame_height; ++y) {
            EXPECT_TRUE(p.masked(c.x, y)) << s.file << " cell " << i << " left border, row " << y;
            EXPECT_TRUE(p.masked(c.x + c.w - 1, y)) << s.file << " cell " << i << " right border, row " << y;
        }
    }
}

TEST_P(FighterSheetTest, LeftFacingCellsMirrorRightFacingOnes)
{
    const FighterSheet &s = GetParam();
    Picture p(s.file);
    ASSERT_NE(p.bmp, nullptr);
    ASSERT_EQ(p.bmp->w, sheet_width(s));
    const std::vector<Cell> cells = cells_of(s);
    for (auto [r, l] : mirror_pairs(s)) {
        const Cell &a = cells[r], &b = cells[l];
        ASSERT_EQ(a.w, b.w);
        int differing = 0;
        // Column x of the right-facing cell is compared with column w-1-x of the left one, row by
        // row. With w=4, x=0 meets 3 and x=3 meets 0.
        for (int y = 0; y < s.frame_height; ++y)
            for (int x = 0; x < a.w; ++x)
                differing += getpixel(p.bmp, a.x + x, y) != getpixel(p.bmp, b.x + a.w - 1 - x, y);
        EXPECT_EQ(differing, 0) << s.file << ": cell " << l << " is not the mirror of cell " << r;
    }
}

TEST_P(FighterSheetTest, GroundedFiguresStandOnTheFloor)
{
    // Standing, walking and attack cells all put the feet on the bottom rows.
    const FighterSheet &s = GetParam();
    Picture p(s.file);
    ASSERT_NE(p.bmp, nullptr);
    ASSERT_EQ(p.bmp->w, sheet_width(s));
    const std::vector<Cell> cells = cells_of(s);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Indexes 2 up to 2+2*jump_frames-1 are the jump cells of both facings, laid out as in
        // mirror_pairs, and they are skipped.
        bool airborne = i >= 2 && i < size_t(2 + 2 * s.jump_frames);
        if (airborne)
            continue;
        // lowest ends as the last row holding an unmasked pixel, or -1 for an empty cell, which
        // fails. A frame_height of 100 needs lowest to be at least 96.
        int lowest = -1;
        for (int y = 0; y < s.frame_height; ++y)
            for (int x = cells[i].x; x < cells[i].x + cells[i].w; ++x)
                if (!p.masked(x, y))
                    lowest = y;
        EXPECT_GE(lowest, s.frame_height - 4) << s.file << " cell " << i << " floats above the floor";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FighterSheetTest, ::testing::ValuesIn(SHEETS), sheet_name);

TEST(PictureBackdrops, AreTallEnoughAndWideEnoughAndFullyOpaque)
{
    // Each backdrop must be exactly FRAME_H tall, at least 4099 wide, and have no masked pixel
    // anywhere.
    for (const char *name : {STREET.file, HARBOUR.file}) {
        Picture p(name);
        ASSERT_NE(p.bmp, nullptr) << name;
        EXPECT_EQ(p.bmp->h, FRAME_H) << name;
        EXPECT_GE(p.bmp->w, 4099) << name;
        int holes = 0;
        for (int y = 0; y < p.bmp->h; ++y)
            for (int x = 0; x < p.bmp->w; ++x)
                holes += p.masked(x, y);
        EXPECT_EQ(holes, 0) << name << " has pixels that would draw transparent";
    }
}

TEST(PictureScreens, AreFullScreenPictures)
{
    std::vector<const char *> screens = {VICTORY_PICTURE, GAME_OVER_PICTURE};
    // The first MENU_PICTURES entries of PICTURE_FILES are the menu screens.
    for (int n = 0; n < MENU_PICTURES; ++n)
        screens.push_back(PICTURE_FILES[n].file);
    for (const char *name : screens) {
        Picture p(name);
        ASSERT_NE(p.bmp, nullptr) << name;
        EXPECT_EQ(p.bmp->w, FRAME_W) << name;
        EXPECT_EQ(p.bmp->h, FRAME_H) << name;
    }
}

TEST(PictureScreens, MenuScreensLightDifferentEntries)
{
    // menu2..menu5 (entries 1 ... 4) are one screen with a different entry lit: they must differ.
    Picture a(PICTURE_FILES[1].file), b(PICTURE_FILES[2].file), c(PICTURE_FILES[3].file), d(PICTURE_FILES[4].file);
    const Picture *m[] = {&a, &b, &c, &d};
    for (const Picture *p : m)
        ASSERT_NE(p->bmp, nullptr);
    // All six pairs of the four menu pictures are compared over FRAME_W by FRAME_H, and each pair
    // needs at least one differing pixel.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            int differing = 0;
            for (int y = 0; y < FRAME_H; ++y)
                for (int x = 0; x < FRAME_W; ++x)
                    differing += getpixel(m[i]->bmp, x, y) != getpixel(m[j]->bmp, x, y);
            EXPECT_GT(differing, 0) << "menu" << i + 2 << " and menu" << j + 2 << " are identical";
        }
}

#ifdef PAINT_BIN
std::string slurp(const std::string &path)
{
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string, which
    // expect_same reports.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the paint tool into a fresh directory: pictures, contact sheet and icons.
class PicturePainter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This runs once for the suite. The tool gets the output directory, the contact sheet path
        // and the icon directory, and its output is thrown away. painted is true only when system
        // returns 0.
        char dir[] = "/tmp/quebra-pau-paint-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        out = dir;
        const std::string cmd = std::string("\"") + PAINT_BIN + "\" \"" + out + "\" \"" + out + "/contact.png\" \"" +
                                out + "/icons\" > /dev/null 2>&1";
        painted = std::system(cmd.c_str()) == 0;
    }
    // Removes the whole fresh tree, icons included.
    static void TearDownTestSuite() { std::filesystem::remove_all(out); }

    // Checks that the kept file is there and equals the fresh one byte for byte.
    static void expect_same(const std::string &kept, const std::string &fresh)
    {
        const std::string k = slurp(kept);
        EXPECT_FALSE(k.empty()) << kept;
        // A fresh file that is missing reads as empty, so it mismatches a kept file that is not
        // empty.
        EXPECT_TRUE(slurp(fresh) == k) << kept << " differs from a fresh repaint";
    }

    static std::string out;
    static bool painted;
};
// The static members are defined outside the class; painted starts false until the suite setup
// runs the tool.
std::string PicturePainter::out;
bool PicturePainter::painted = false;

TEST_F(PicturePainter, RepaintsTheSamePicturesByteForByte)
{
    ASSERT_TRUE(painted) << PAINT_BIN << " failed";
    for (const PictureFile &picture : PICTURE_FILES)
        expect_same(data_path(picture.file), out + "/" + picture.file);
    expect_same(CONTACT_SHEET, out + "/contact.png");
}

// Width, height and colour type from a PNG file's header chunk; zeros if it is no PNG.
struct PngHeader {
    unsigned width = 0, height = 0;
    int colour_type = -1;
};
PngHeader png_header(const std::string &bytes)
{
    PngHeader h;
    // Needs 26 bytes so that byte 25 exists, the 8-byte PNG signature, and "IHDR" as the first
    // chunk type at bytes 12 to 15, after its 4-byte length. Anything else returns zeros and
    // colour type -1.
    if (bytes.size() < 26 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return h;
    // Big-endian: the bytes 00 00 01 00 give 256.
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    h.width = be32(16);
    h.height = be32(20);
    // Byte 24 is the bit depth, and the colour type follows it at 25. In PNG, type 6 means RGB
    // with alpha.
    h.colour_type = static_cast<unsigned char>(bytes[25]);
    return h;
}

TEST_F(PicturePainter, RepaintsTheSameIconsByteForByte)
{
    ASSERT_TRUE(painted) << PAINT_BIN << " failed";
    for (unsigned size : {16, 32, 48, 64, 128, 256}) {
        // For size 16 this gives "/16x16/quebrapau.png", used under both ICON_DIR and the fresh
        // icons directory.
        const std::string file = "/" + std::to_string(size) + "x" + std::to_string(size) + "/quebrapau.png";
        expect_same(ICON_DIR + file, out + "/icons" + file);
        const PngHeader h = png_header(slurp(ICON_DIR + file));
        EXPECT_EQ(h.width, size) << file;
        EXPECT_EQ(h.height, size) << file;
        EXPECT_EQ(h.colour_type, 6) << file << " is not RGB with alpha";
    }
}
#endif

TEST(PictureFiles, AllFourteenExistAndAreLargeEnough)
{
    // The table must hold exactly 14 entries, and each must load and meet its minimum width and
    // height.
    ASSERT_EQ(std::size(PICTURE_FILES), 14u);
    for (const PictureFile &need : PICTURE_FILES) {
        Picture p(need.file);
        ASSERT_NE(p.bmp, nullptr) << need.file;
        EXPECT_GE(p.bmp->w, need.min_width) << need.file;
        EXPECT_GE(p.bmp->h, need.min_height) << need.file;
    }
}

}   // namespace
