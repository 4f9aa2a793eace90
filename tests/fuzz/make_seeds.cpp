// Writes the fuzz target's seed corpus: small crops of the game's own pictures in
// every depth the check accepts, and damaged copies of them.
// Usage: make_seeds DATA_DIR OUT_DIR
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pictures.h"
#include "tests/support/bmp_bytes.h"

namespace {

// The index of a pixel in a palette of `colours` greys.
int grey_index(BITMAP *p, int x, int y, int colours)
{
    int c = getpixel(p, x, y);
    return (getr(c) + getg(c) + getb(c)) * colours / (3 * 256);
}

// One row of pixels in a depth, padded to four bytes.
void put_row(Bytes &b, BITMAP *p, int y, int bits)
{
    Bytes row((p->w * bits + 31) / 32 * 4, 0);
    for (int x = 0; x < p->w; x++) {
        int c = getpixel(p, x, y);
        if (bits == 32 || bits == 24) {
            row[x * bits / 8] = getb(c), row[x * bits / 8 + 1] = getg(c), row[x * bits / 8 + 2] = getr(c);
        } else if (bits == 16) {
            unsigned v = (getr(c) >> 3) << 10 | (getg(c) >> 3) << 5 | getb(c) >> 3;
            row[2 * x] = v & 255, row[2 * x + 1] = v >> 8;
        } else {
            int index = grey_index(p, x, y, 1 << bits);
            row[x * bits / 8] |= index << (8 - bits - (x * bits) % 8);
        }
    }
    b.insert(b.end(), row.begin(), row.end());
}

// A BMP file of the picture in that depth; a grey palette below 16 bits.
Bytes encode(BITMAP *p, int bits)
{
    int colours = bits <= 8 ? 1 << bits : 0;
    Bytes b(54, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, 54 + 4 * colours);
    put32(b, 14, 40), put32(b, 18, p->w), put32(b, 22, p->h);
    put16(b, 26, 1), put16(b, 28, bits);
    for (int i = 0; i < colours; i++) {
        unsigned char g = i * 255 / (colours - 1);
        b.insert(b.end(), {g, g, g, 0});
    }
    for (int y = p->h - 1; y >= 0; y--)
        put_row(b, p, y, bits);
    put32(b, 2, (uint32_t)b.size());
    return b;
}

void write(const std::string &path, const Bytes &b)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
}

// Damaged copies of a sound file.
void write_damaged(const std::string &out, const std::string &name, const Bytes &sound)
{
    Bytes b = sound;
    b.resize(54);
    write(out + "/" + name + "-cut-at-54.bmp", b);
    b = sound;
    b.resize(sound.size() / 2);
    write(out + "/" + name + "-cut-at-half.bmp", b);
    b = sound;
    put32(b, 18, 65536), put32(b, 22, 65536);
    write(out + "/" + name + "-huge.bmp", b);
    b = sound;
    put32(b, 22, (uint32_t)-32);
    write(out + "/" + name + "-top-down.bmp", b);
    b = sound;
    put32(b, 30, 1);
    write(out + "/" + name + "-rle8.bmp", b);
    b = sound;
    put32(b, 10, 54 + 4 * 4000);
    write(out + "/" + name + "-palette-lie.bmp", b);
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_seeds DATA_DIR OUT_DIR\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    const std::string data = argv[1], out = argv[2];
    const char *pictures[] = {"menu1.bmp", "cenario2.bmp", "cenario.bmp", "wolverine.bmp", "chunli.bmp"};
    for (const char *name : pictures) {
        BITMAP *whole = kept_picture((data + "/" + name).c_str());
        if (!whole)
            return 1;
        BITMAP *crop = create_bitmap(48, 32);
        blit(whole, crop, whole->w / 3, whole->h / 3, 0, 0, 48, 32);
        const std::string base = out + "/" + std::string(name).substr(0, std::string(name).find('.'));
        for (int bits : {1, 4, 8, 16, 24, 32})
            write(base + "-" + std::to_string(bits) + ".bmp", encode(crop, bits));
        write_damaged(out, base.substr(out.size() + 1), encode(crop, 24));
        destroy_bitmap(crop);
    }
    return 0;
}
