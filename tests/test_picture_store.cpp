// The picture store in play: every picture decoded once before the game, enemies
// of one kind sharing one set of frames, and a whole game that reads no file and
// does not grow.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/picture_check.h"
#include "game/picture_files.h"
#include "platform/pictures.h"
#include "platform/trace.h"
#include "support/fixtures.h"

namespace {

// Read calls and bytes read by this process so far (the kernel's own count).
struct FileReads {
    long calls, bytes;
};

FileReads file_reads()
{
    std::ifstream io("/proc/self/io");
    FileReads r = {-1, -1};
    std::string name;
    long value;
    while (io >> name >> value) {
        if (name == "rchar:")
            r.bytes = value;
        if (name == "syscr:")
            r.calls = value;
    }
    return r;
}

// Resident memory of this process, in kB.
long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The listed enemies leave the stage, as knock-outs would.
void knock_out_enemies()
{
    for (int i = current_stage->count - 1; i >= 0; i--)
        if (current_stage->objects[i]->kind == 0)
            remove_object(current_stage, current_stage->objects[i]);
}

class PictureStoreTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(decode_all_pictures());   // as main does before the game
    }
};

TEST_F(PictureStoreTest, EnemiesOfOneKindShareOneSetOfFramesAndTraceAsEver)
{
    start_game(CHOICE_TWO_PLAYERS);
    trace_take();
    Boneco *first = make_enemy(QUICK_ENEMY_SHEET);
    std::string first_trace = trace_take();
    Boneco *second = make_enemy(QUICK_ENEMY_SHEET);
    std::string second_trace = trace_take();
    Boneco *heavy = make_enemy(HEAVY_ENEMY_SHEET);
    EXPECT_EQ(first->frames, second->frames);
    EXPECT_EQ(first->attack_images, second->attack_images);
    EXPECT_NE(first->frames, heavy->frames);
    EXPECT_EQ(first_trace, second_trace);
    EXPECT_NE(second_trace.find("to mexendo com : chunli.bmp\noi\ncriei bitmap\ncapturei bitmaps\n"
                                "capturei bitmaps de ataque\n"),
              std::string::npos);
    EXPECT_EQ(first_trace.find("deu pau"), std::string::npos);
}

// A game with no window (--verify) checks every picture's header as ever but decodes
// none: what it reads is a small part of the pixels, and each picture is one pixel.
TEST(PicturesUnseenTest, EveryPictureIsCheckedAndNoneDecoded)
{
    forget_pictures();
    pictures_unseen();
    FileReads before = file_reads();
    ASSERT_TRUE(check_pictures());
    ASSERT_TRUE(decode_all_pictures());
    FileReads after = file_reads();
    uint64_t pixels = 0;
    for (const PictureFile &need : PICTURE_FILES) {
        BmpInfo info;
        ASSERT_EQ(open_picture(need.file, &info), "") << need.file;
        pixels += info.needed;
        BITMAP *kept = kept_picture(need.file);
        ASSERT_NE(kept, nullptr) << need.file;
        EXPECT_EQ(kept->w * kept->h, 1) << need.file;
    }
    EXPECT_LT((uint64_t)(after.bytes - before.bytes), pixels / 20) << "bytes read of " << pixels;
    forget_pictures();   // the next test decodes them again
}

TEST_F(PictureStoreTest, AWaveOfFourReadsNoFile)
{
    start_game(CHOICE_TWO_PLAYERS);
    FileReads before = file_reads(), still = file_reads();
    const long own_calls = still.calls - before.calls, own_bytes = still.bytes - before.bytes;
    ASSERT_GE(own_calls, 0);
    const FighterSheet *kinds[] = {&QUICK_ENEMY_SHEET, &HEAVY_ENEMY_SHEET, &QUICK_ENEMY_SHEET, &HEAVY_ENEMY_SHEET};
    before = file_reads();
    for (const FighterSheet *kind : kinds)
        make_enemy(*kind);
    FileReads after = file_reads();
    EXPECT_EQ(after.calls - before.calls, own_calls) << "read calls made by the wave";
    // Reading the counters reads their text, one byte longer when a count gains a digit.
    EXPECT_LE(after.bytes - before.bytes, own_bytes + 2) << "bytes read by the wave";
}

// Both stages, all eight waves and the victory, with no picture file left to read:
// nothing is missed, and memory after the first wave is memory at the end.
TEST_F(PictureStoreTest, AWholeGameReadsNoFileAndItsMemoryStaysFlat)
{
    Game *g = start_game(CHOICE_TWO_PLAYERS);
    char empty[] = "/tmp/quebrapau-nothing-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    char data[4096];
    ASSERT_NE(getcwd(data, sizeof data), nullptr);
    ASSERT_EQ(chdir(empty), 0);

    long after_first_wave = -1;
    int waves = 0;
    std::string missed;
    for (int tick = 0; tick < 3000 && !current_stage->quit; tick++) {
        g->player_one.health = g->player_two.health = 100;
        advance(100);
        bool enemies = false;
        for (int i = 0; i < current_stage->count; i++)
            enemies |= current_stage->objects[i]->kind == 0;
        if (enemies) {
            waves += 1;
            knock_out_enemies();
        }
        std::string t = trace_take();
        if (t.find("deu pau") != std::string::npos)
            missed = t;
        if (waves == 1 && after_first_wave < 0)
            after_first_wave = resident_kb();
    }
    EXPECT_EQ(chdir(data), 0);
    rmdir(empty);

    ASSERT_EQ(current_stage->quit, 1) << "no victory after " << waves << " waves";
    EXPECT_EQ(waves, 8);
    EXPECT_EQ(current_stage->stage_number, 2);
    EXPECT_EQ(current_stage->background->image, kept_picture(VICTORY_PICTURE));
    EXPECT_EQ(missed, "") << "a sheet was missed";
    const long growth = resident_kb() - after_first_wave;
    EXPECT_LE(growth, 5 * 1024) << "kB more than after the first wave";
    std::printf("[ info ] resident memory from the first wave to the victory: %+ld kB\n", growth);
}

}   // namespace
