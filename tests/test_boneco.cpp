// A character's construction: frames cut by the sheet layout, its name, an enemy's place and sight.
#include <unistd.h>

#include <string>

#include "platform/trace.h"
#include "support/fixtures.h"

namespace {

// A tiny sheet: b = 2, c = 1, d = 1, cells 5 wide (attack cells 7), 4 tall,
// every cell filled with a colour of its own.
// Named per process: ctest runs tests side by side.
const std::string TINY_FILE = "/tmp/quebrapau-tiny-" + std::to_string(getpid()) + ".bmp";
const FighterSheet TINY = {TINY_FILE.c_str(), 130, 33, 2, 1, 1, 5, 7, 4, 50, 5};
// The plain cells, 5 px each, fill x 0 to 39; the two attack cells follow from x 40.
const int TINY_CELLS = 8;

// Each channel stays within 0..255 for cells 0 to 9: cell 0 gives (10, 200, 60) and cell 9 gives
// (190, 65, 150).
int cell_colour(int cell) { return makecol(10 + cell * 20, 200 - cell * 15, 60 + cell * 10); }

void paint_tiny_sheet(void)
{
    BITMAP *sheet = create_bitmap(sheet_width(TINY), TINY.frame_height);
    for (int cell = 0; cell < TINY_CELLS; cell++)
        rectfill(sheet, cell * 5, 0, cell * 5 + 4, 3, cell_colour(cell));
    // Attack cell k spans x 40 + 7k to 46 + 7k and takes the colour of cell 8 + k.
    for (int k = 0; k < 2; k++)
        rectfill(sheet, 40 + k * 7, 0, 40 + k * 7 + 6, 3, cell_colour(TINY_CELLS + k));
    save_bitmap(TINY.file, sheet, NULL);
    destroy_bitmap(sheet);
}

class BonecoTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The sheet is written to disk after the base set-up and before the stage, because Boneco
        // is given its path.
        paint_tiny_sheet();
        make_stage(2);
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        unlink(TINY.file);
    }
};

TEST_F(BonecoTest, CutsEachCellIntoItsFrameTableEntry)
{
    Boneco b(TINY, 1, 5, 400, 70);
    // The frame table is 1-based, so entry i holds cell i - 1; checking opposite corners shows the
    // whole 5x4 cell was cut.
    for (int i = 1; i <= TINY_CELLS; i++) {
        ASSERT_EQ(b.frames[i]->w, 5);
        ASSERT_EQ(b.frames[i]->h, 4);
        EXPECT_EQ(getpixel(b.frames[i], 0, 0), cell_colour(i - 1)) << "frame " << i;
        EXPECT_EQ(getpixel(b.frames[i], 4, 3), cell_colour(i - 1)) << "frame " << i;
    }
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(b.attack_images[k]->w, 7);
        EXPECT_EQ(getpixel(b.attack_images[k], 6, 3), cell_colour(TINY_CELLS + k)) << "attack " << k;
    }
    EXPECT_EQ(b.image, b.frames[1]);
    EXPECT_EQ(b.jump_base_left, 4);
    EXPECT_EQ(b.walk_first_right, 5);
    EXPECT_EQ(b.walk_first_left, 7);
    EXPECT_EQ(b.walk_cursor_left, 7);
    // The name is the sheet's path without its extension.
    EXPECT_EQ(std::string(b.name) + ".bmp", TINY_FILE);
}

TEST_F(BonecoTest, EnemySheetWithoutJumpFramesWalksFromEntryThree)
{
    Boneco *e = make_enemy(QUICK_ENEMY_SHEET);
    // With no jump frames, the left jump base and the first right walk frame share entry 3.
    EXPECT_EQ(e->jump_base_left, 3);
    EXPECT_EQ(e->walk_first_right, 3);
    EXPECT_EQ(e->walk_first_left, 14);
    EXPECT_NEAR(e->jump_duration, 3.7143f, 1e-4);
}

TEST_F(BonecoTest, EnemiesStartBeyondTheRightEdgeOnTheFloorBandWithSightInRange)
{
    // Drains what set-up traced, so the searches below see only what the enemies' creation traced.
    trace_take();
    for (int n = 0; n < 18; n++) {
        Boneco *e = make_enemy(n % 2 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET);
        // 100 px past the right edge of the 1024-wide screen.
        EXPECT_EQ(e->x, 1124);
        EXPECT_GE(e->y, 469);
        EXPECT_LE(e->y, 768);
        EXPECT_GE(e->sight, 400);
        EXPECT_LE(e->sight, 1023);
    }
    std::string t = trace_take();
    EXPECT_NE(t.find("inicializei inimigo no estagio\ndefini visao do inimigo\n"), std::string::npos);
    EXPECT_NE(t.find("criei contador pra movimento boneco\nmandei inimigo perseguir\ntermino classe boneco\n"),
              std::string::npos);
    EXPECT_EQ(t.find("PLAYER"), std::string::npos);
}

TEST_F(BonecoTest, MissingSheetIsTracedAndGivesBlankFrames)
{
    Boneco b("/tmp/quebrapau-no-such-sheet.bmp", 1, 5, 400, 150, 38, 6, 2, 6, 115, 167, 122, 70, 100, 15);
    EXPECT_NE(trace_take().find("oi\n load do bitmap deu pau \ncriei bitmap\n"), std::string::npos);
    // The frame exists but holds only the mask colour.
    EXPECT_EQ(getpixel(b.frames[1], 50, 50), bitmap_mask_color(b.frames[1]));
    EXPECT_NEAR(b.jump_duration, 4.2857f, 1e-4);
}

}   // namespace
