// Damaged picture files against the store's own check: each is refused with one
// clear reason before the library reads it, in little memory, and the game gets
// a black stand-in instead of a crash. The same damage against the real binary is
// in e2e/test_picture_e2e.cpp.
#include <allegro.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/pictures.h"
#include "tests/support/bmp_bytes.h"

namespace {

// A small sound picture as the library saves it: 40x30, 24 bits, 54-byte header.
Bytes sound_picture()
{
    BITMAP *b = create_bitmap(40, 30);
    clear_to_color(b, makecol(200, 120, 40));
    char name[] = "/tmp/quebrapau-sound-XXXXXX.bmp";
    int fd = mkstemps(name, 4);
    close(fd);
    save_bitmap(name, b, NULL);
    destroy_bitmap(b);
    std::ifstream in(name, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(name);
    return bytes;
}

void write_file(const std::string &path, const Bytes &b)
{
    std::ofstream(path, std::ios::binary).write((const char *)b.data(), (std::streamsize)b.size());
}

// The peak resident memory of this process so far, in kB.
long peak_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return atol(line.c_str() + 6);
    return -1;
}

// A picture's header damaged in one way.
Bytes with(std::function<void(Bytes &)> damage)
{
    Bytes b = sound_picture();
    damage(b);
    return b;
}

struct Damage {
    const char *name;
    std::function<void(const std::string &path)> make;   // makes the damaged file at path
    const char *reason;                                  // words the reason must hold
};

std::function<void(const std::string &)> file_of(std::function<void(Bytes &)> damage)
{
    return [damage](const std::string &path) { write_file(path, with(damage)); };
}

const Damage CASES[] = {
    {"square_65536", file_of([](Bytes &b) { put32(b, 18, 65536); put32(b, 22, 65536); }),
     "claims 65536x65536 pixels; at most 8192 on a side"},
    {"wide_0x7fffffff", file_of([](Bytes &b) { put32(b, 18, 0x7fffffff); put32(b, 22, 1); }),
     "at most 8192 on a side"},
    {"tall_two_million", file_of([](Bytes &b) { put32(b, 22, 2000000); }), "at most 8192 on a side"},
    {"negative_height", file_of([](Bytes &b) { put32(b, 22, (uint32_t)-30); }), "negative height"},
    {"zero_width", file_of([](Bytes &b) { put32(b, 18, 0); }), "claims 0x30 pixels"},
    {"rle8_claimed", file_of([](Bytes &b) { put16(b, 28, 8); put32(b, 30, 1); }),
     "compressed (RLE8)"},
    {"rle4_claimed", file_of([](Bytes &b) { put16(b, 28, 4); put32(b, 30, 2); }),
     "compressed (RLE4)"},
    {"seven_bits_a_pixel", file_of([](Bytes &b) { put16(b, 28, 7); }), "7 bits per pixel"},
    {"eight_bits_a_million_colours",
     file_of([](Bytes &b) { put16(b, 28, 8); put32(b, 46, 1000000); }), "claims 1000000 colours"},
    {"palette_past_256", file_of([](Bytes &b) { put32(b, 10, 54 + 4 * 1000); }),
     "palette of 1000 entries"},
    {"three_planes", file_of([](Bytes &b) { put16(b, 26, 3); }), "3 colour planes"},
    {"eight_bits_without_a_palette", file_of([](Bytes &b) { put16(b, 28, 8); }), "has no palette"},
    // The 24-bit pixels read as 8-bit ones use colours far beyond the two.
    {"palette_shorter_than_its_pixels_use", file_of([](Bytes &b) { put16(b, 28, 8); put32(b, 10, 54 + 4 * 2); }),
     "of a palette of 2"},
    {"past_the_memory_bound",
     [](const std::string &p) {
         write_file(p, with([](Bytes &b) { put32(b, 18, 8192); put32(b, 22, 8192); }));
         (void)!truncate(p.c_str(), 54 + 8192ll * 8192 * 3);   // sparse: every row there
     },
     "past their 64 MB of memory"},
    {"os2_header", file_of([](Bytes &b) { put32(b, 14, 12); }), "12-byte information header"},
    {"cut_at_54", file_of([](Bytes &b) { b.resize(54); }), "cut short: 54 bytes of the 3654"},
    {"cut_at_half", file_of([](Bytes &b) { b.resize(b.size() / 2); }), "cut short: 1827 bytes"},
    {"one_byte_short", file_of([](Bytes &b) { b.pop_back(); }), "cut short: 3653 bytes of the 3654"},
    {"cut_in_header", file_of([](Bytes &b) { b.resize(30); }), "too short for a BMP header"},
    {"empty", file_of([](Bytes &b) { b.clear(); }), "no \"BM\" signature"},
    {"png_renamed", file_of([](Bytes &b) { b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}; }),
     "is a PNG file"},
    {"directory", [](const std::string &p) { mkdir(p.c_str(), 0755); }, "is a directory"},
    {"fifo", [](const std::string &p) { mkfifo(p.c_str(), 0644); }, "is a FIFO"},
    {"symlink_loop", [](const std::string &p) { (void)!symlink(p.c_str(), p.c_str()); },
     "Too many levels of symbolic links"},
    {"missing", [](const std::string &) {}, "No such file or directory"},
    {"no_read_permission",
     [](const std::string &p) {
         write_file(p, sound_picture());
         chmod(p.c_str(), 0);
     },
     "Permission denied"},
};

// Names a case in failure messages by its name.
void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

class DamagedPicture : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quebrapau-damaged-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        chmod(dir.c_str(), 0755);   // searchable by the unprivileged user below
        path = dir + "/" + GetParam().name + ".bmp";
    }
    void TearDown() override
    {
        forget_pictures();
        rmdir(path.c_str());
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    // What the store says of the file, as an unprivileged user when run as root
    // (root reads files whatever their permissions).
    std::string opened_as_a_player(BmpInfo *info)
    {
        bool root = geteuid() == 0;
        if (root && seteuid(65534) != 0)
            return "cannot become an unprivileged user";
        std::string problem = open_picture(path.c_str(), info);
        if (root && seteuid(0) != 0)
            ADD_FAILURE() << "cannot become root again";
        return problem;
    }
    std::string dir, path;
};

TEST_P(DamagedPicture, IsRefusedWithItsReasonAndStandsInBlack)
{
    const Damage &d = GetParam();
    d.make(path);
    long peak_before = peak_kb();

    BmpInfo info;
    std::string problem = opened_as_a_player(&info);
    EXPECT_NE(problem.find(d.reason), std::string::npos) << "reason given: \"" << problem << "\"";
    EXPECT_EQ(decode_picture(path.c_str()), problem);
    EXPECT_EQ(kept_picture(path.c_str()), nullptr);
    BITMAP *shown = picture(path.c_str());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->w, 1024);
    EXPECT_EQ(shown->h, 768);
    EXPECT_EQ(getpixel(shown, 512, 384), makecol(0, 0, 0));   // black, not the mask colour
    EXPECT_LE(peak_kb() - peak_before, 8 * 1024) << "kB more at the peak";
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedPicture, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Damage> &info) { return info.param.name; });

// The library can decode every depth the check lets through, as the colours show.
TEST(SoundPicture, EveryAcceptedDepthDecodesToItsColours)
{
    char tmpl[] = "/tmp/quebrapau-depths-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(std::to_string(bits) + " bits per pixel");
        // 4x2: the bottom row (stored first) is colour 1 (green), the top row colour 0 (red).
        int palette = bits <= 8 ? 2 : 0;
        int row = (4 * bits + 31) / 32 * 4;
        Bytes b(54 + 4 * palette + 2 * row, 0);
        b[0] = 'B', b[1] = 'M';
        put32(b, 2, (uint32_t)b.size());
        put32(b, 10, 54 + 4 * palette);
        put32(b, 14, 40), put32(b, 18, 4), put32(b, 22, 2);
        put16(b, 26, 1), put16(b, 28, bits);
        unsigned char *pixels = &b[54 + 4 * palette];
        if (palette) {
            b[54 + 2] = 255;   // entry 0: blue, green, red, 0
            b[58 + 1] = 255;   // entry 1
            pixels[0] = bits == 1 ? 0xf0 : bits == 4 ? 0x11
                                                     : 1;
            pixels[1] = bits == 4 ? 0x11 : bits == 8 ? 1
                                                     : 0;
            if (bits == 8)
                pixels[2] = pixels[3] = 1;
        } else {
            for (int x = 0; x < 4; x++) {
                if (bits == 16) {
                    put16(b, 54 + 2 * x, 0x03e0);         // 5-5-5 green
                    put16(b, 54 + row + 2 * x, 0x7c00);   // red
                } else {
                    pixels[x * bits / 8 + 1] = 255;         // green
                    pixels[row + x * bits / 8 + 2] = 255;   // red
                }
            }
        }
        const std::string path = dir + "/depth" + std::to_string(bits) + ".bmp";
        write_file(path, b);
        EXPECT_EQ(decode_picture(path.c_str()), "");
        BITMAP *p = kept_picture(path.c_str());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(getpixel(p, 3, 0), makecol(255, 0, 0));
        EXPECT_EQ(getpixel(p, 0, 1), makecol(0, 255, 0));
        unlink(path.c_str());
    }
    forget_pictures();
    rmdir(dir.c_str());
}

// A file replaced or cut after its check: the store reads the file it checked, and
// a file cut short since gives no half-read picture.
TEST(SoundPicture, ReplacingAFileAfterItsCheckChangesNothingCuttingItGivesNone)
{
    char tmpl[] = "/tmp/quebrapau-replaced-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string replaced = std::string(tmpl) + "/replaced.bmp", cut = std::string(tmpl) + "/cut.bmp";
    write_file(replaced, sound_picture());
    write_file(cut, sound_picture());
    BmpInfo info;
    ASSERT_EQ(open_picture(replaced.c_str(), &info), "");
    ASSERT_EQ(open_picture(cut.c_str(), &info), "");
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 30);

    unlink(replaced.c_str());
    mkfifo(replaced.c_str(), 0644);
    truncate(cut.c_str(), 100);

    EXPECT_EQ(decode_picture(replaced.c_str()), "");
    EXPECT_EQ(getpixel(kept_picture(replaced.c_str()), 20, 15), makecol(200, 120, 40));
    EXPECT_NE(decode_picture(cut.c_str()).find("changed after it was checked"), std::string::npos);
    forget_pictures();
    unlink(replaced.c_str());
    unlink(cut.c_str());
    rmdir(tmpl);
}

}   // namespace
