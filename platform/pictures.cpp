// The picture store; see pictures.h.
#include "platform/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/frame_size.h"
#include "platform/regular_file.h"

namespace {

struct Kept {
    std::string file;
    int fd;                                 // open from the check until decoded, else -1
    unsigned char head[BMP_HEADER_BYTES];   // the header as checked
    BmpInfo info;
    BITMAP *picture;       // decoded, its stand-in, or nullptr
    std::string problem;   // why it cannot be had; "" while it can
    bool decoded;          // decoded, or failed for good
    bool told;             // the problem is on standard error
};

// Every picture asked for so far, and the memory all of them take once decoded.
std::deque<Kept> store;
uint64_t store_bytes = 0;
bool unseen = false;   // checked as ever, but never decoded: see pictures_unseen

Kept *find_kept(const char *file)
{
    for (Kept &k : store)
        if (k.file == file)
            return &k;
    return nullptr;
}

// The file as the library's loader sees it: the checked header from memory, then
// the file's own bytes through a buffer, up to the end of the pixel rows.
struct Source {
    int fd;
    const unsigned char *head;
    uint64_t at;    // the loader's position in the file
    uint64_t end;   // no byte from here on is served
    unsigned char buffer[1 << 16];
    uint64_t buffer_at;   // file position of buffer[0]
    size_t buffer_size;
    bool cut;   // the file ended before `end`
};

// Fills the buffer from the file at the loader's position; false at the end.
bool refill(Source *s)
{
    uint64_t want = s->end - s->at;
    if (want > sizeof s->buffer)
        want = sizeof s->buffer;
    ssize_t n = read_at(s->fd, s->buffer, (size_t)want, s->at);
    s->buffer_at = s->at;
    s->buffer_size = n > 0 ? (size_t)n : 0;
    if (s->buffer_size == 0)
        s->cut = true;
    return s->buffer_size > 0;
}

int source_getc(void *data)
{
    Source *s = (Source *)data;
    if (s->at >= s->end)
        return EOF;
    if (s->at < BMP_HEADER_BYTES)
        return s->head[s->at++];
    if (s->at < s->buffer_at || s->at >= s->buffer_at + s->buffer_size)
        if (s->cut || !refill(s))   // once cut, the rest is nothing, without asking again
            return EOF;
    return s->buffer[s->at++ - s->buffer_at];
}

long source_read(void *p, long n, void *data)
{
    unsigned char *into = (unsigned char *)p;
    long done = 0;
    for (int c; done < n && (c = source_getc(data)) != EOF; done++)
        into[done] = (unsigned char)c;
    return done;
}

int source_ungetc(int c, void *data)
{
    Source *s = (Source *)data;
    if (s->at == 0)
        return EOF;
    s->at -= 1;   // the next read serves that byte again
    return c;
}

int source_seek(void *data, int offset)
{
    Source *s = (Source *)data;
    if (offset < 0 || (uint64_t)offset > s->end - s->at)
        return -1;
    s->at += (uint64_t)offset;
    return 0;
}

int source_eof(void *data)
{
    Source *s = (Source *)data;
    return s->at >= s->end;
}

int source_close(void *) { return 0; }
int source_error(void *data) { return ((Source *)data)->cut; }
int refuse_putc(int, void *) { return EOF; }
long refuse_write(const void *, long, void *) { return 0; }

const PACKFILE_VTABLE SOURCE_VTABLE = {source_close, source_getc, source_ungetc, source_read,
                                       refuse_putc, refuse_write, source_seek, source_eof,
                                       source_error};

// Counts a checked picture's decoded size against PICTURES_MAX_BYTES; "" or what is wrong.
std::string reserve_memory(const BmpInfo &info)
{
    uint64_t bytes = (uint64_t)info.width * (uint64_t)info.height * PICTURE_BYTES_PER_PIXEL;
    if (store_bytes + bytes > PICTURES_MAX_BYTES)
        return "would take the pictures past their " + std::to_string(PICTURES_MAX_BYTES >> 20) +
               " MB of memory (" + std::to_string((store_bytes + bytes) >> 20) + " MB with it)";
    store_bytes += bytes;
    return "";
}

// The highest palette index the pixels of a row of `bits` bits per pixel use.
int highest_index(const unsigned char *row, int width, int bits)
{
    int highest = 0, per_byte = 8 / bits, mask = (1 << bits) - 1;
    for (int x = 0; x < width; x++) {
        int shift = 8 - bits * (x % per_byte + 1);
        highest = std::max(highest, row[x / per_byte] >> shift & mask);
    }
    return highest;
}

// Reads the pixel rows of a palette picture whose palette is shorter than its depth
// allows: "" when every pixel's colour is in the palette, otherwise what is wrong.
std::string check_palette_use(int fd, const BmpInfo &info)
{
    const uint64_t row_bytes = ((uint64_t)info.width * info.bits + 31) / 32 * 4;
    const uint64_t first = BMP_HEADER_BYTES + 4 * (uint64_t)info.palette;
    std::vector<unsigned char> row(row_bytes);
    for (int y = 0; y < info.height; y++) {
        if (read_at(fd, row.data(), row.size(), first + y * row_bytes) != (ssize_t)row.size())
            return "cannot be read whole";
        int highest = highest_index(row.data(), info.width, info.bits);
        if (highest >= info.palette)
            return "uses colour " + std::to_string(highest) + " of a palette of " +
                   std::to_string(info.palette);
    }
    return "";
}

// Opens and checks a file into a new entry of the store.
Kept *open_kept(const char *file)
{
    store.push_back(Kept{file, -1, {}, {}, nullptr, "", false, false});
    Kept *k = &store.back();
    k->fd = open_regular(file, "picture file", &k->problem);
    if (k->fd >= 0)
        k->problem = check_open_picture(k->fd, k->head, &k->info);
    if (k->problem.empty())
        k->problem = reserve_memory(k->info);
    if (!k->problem.empty() && k->fd >= 0) {
        close(k->fd);
        k->fd = -1;
    }
    k->decoded = !k->problem.empty();
    return k;
}

// One pixel of the mask colour: what stands in for a picture nobody sees.
BITMAP *unseen_picture(void)
{
    BITMAP *pixel = create_bitmap(1, 1);
    if (pixel)
        clear_to_color(pixel, bitmap_mask_color(pixel));
    return pixel;
}

// Decodes an entry's open file and closes it.
void decode_kept(Kept *k)
{
    k->picture = unseen ? unseen_picture() : decode_open_picture(k->fd, k->head, k->info);
    if (!k->picture)
        k->problem = "could not be decoded: it changed after it was checked";
    close(k->fd);
    k->fd = -1;
    k->decoded = true;
}

// The store's entry for a file, opened and checked on the first call.
Kept *entry(const char *file)
{
    Kept *k = find_kept(file);
    return k ? k : open_kept(file);
}

// The picture that stands in for one that cannot be had: black, as an empty screen.
BITMAP *stand_in(void)
{
    BITMAP *blank = create_bitmap(FRAME_W, FRAME_H);
    clear_to_color(blank, makecol(0, 0, 0));
    return blank;
}

}   // namespace

std::string check_open_picture(int fd, unsigned char head[BMP_HEADER_BYTES], BmpInfo *info)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return std::string("cannot be read: ") + strerror(errno);
    ssize_t got = read_at(fd, head, BMP_HEADER_BYTES, 0);
    if (got < 0)
        return std::string("cannot be read: ") + strerror(errno);
    std::string problem = check_bmp_header(head, (size_t)got, (uint64_t)st.st_size, info);
    if (problem.empty() && info->bits <= 8 && info->palette < 1 << info->bits)
        problem = check_palette_use(fd, *info);
    return problem;
}

BITMAP *decode_open_picture(int fd, const unsigned char head[BMP_HEADER_BYTES], const BmpInfo &info)
{
    if (file_size(fd) < (int64_t)info.needed)   // cut since its check: no use reading on
        return nullptr;
    Source *source = new Source;
    source->fd = fd;
    source->head = head;
    source->at = 0;
    source->end = info.needed;
    source->buffer_at = 0;
    source->buffer_size = 0;
    source->cut = false;
    BITMAP *decoded = nullptr;
    PACKFILE *f = pack_fopen_vtable(&SOURCE_VTABLE, source);
    if (f) {
        decoded = load_bmp_pf(f, NULL);
        pack_fclose(f);
    }
    if (decoded && source->cut) {   // cut short since the check: rows of nothing
        destroy_bitmap(decoded);
        decoded = nullptr;
    }
    delete source;
    return decoded;
}

std::string open_picture(const char *file, BmpInfo *info)
{
    Kept *k = entry(file);
    *info = k->info;
    return k->problem;
}

std::string decode_picture(const char *file)
{
    Kept *k = entry(file);
    if (!k->decoded)
        decode_kept(k);
    return k->problem;
}

bool picture_decoded(const char *file)
{
    Kept *k = find_kept(file);
    return k && k->decoded;
}

BITMAP *kept_picture(const char *file)
{
    Kept *k = entry(file);
    if (!k->decoded)
        decode_kept(k);
    if (k->problem.empty())
        return k->picture;
    if (!k->told)
        fprintf(stderr, "quebrapau: picture %s %s; shown empty\n", file, k->problem.c_str());
    k->told = true;
    return nullptr;
}

BITMAP *picture(const char *file)
{
    BITMAP *kept = kept_picture(file);
    if (kept)
        return kept;
    Kept *k = find_kept(file);
    if (!k->picture)
        k->picture = stand_in();
    return k->picture;
}

void pictures_unseen(void) { unseen = true; }

void forget_pictures(void)
{
    for (Kept &k : store) {
        if (k.picture)
            destroy_bitmap(k.picture);
        if (k.fd >= 0)
            close(k.fd);
    }
    store.clear();
    store_bytes = 0;
    unseen = false;
}
