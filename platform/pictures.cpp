// The picture store; see pictures.h.
#include "platform/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/frame_size.h"

namespace {

struct Kept {
    std::string file;
    BITMAP *picture;       // the decoded picture, its stand-in, or nullptr
    std::string problem;   // why it could not be had; "" when decoded
};

// Every picture asked for so far, in the order asked.
std::vector<Kept> store;

Kept *find_kept(const char *file)
{
    for (Kept &k : store)
        if (k.file == file)
            return &k;
    return nullptr;
}

// What kind of thing a path is when it is not a regular file.
const char *not_regular(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory, not a picture file";
    if (S_ISFIFO(mode))
        return "is a FIFO, not a picture file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a picture file";
    if (S_ISSOCK(mode))
        return "is a socket, not a picture file";
    return "is not a regular file";
}

// Opens a regular file for reading without ever blocking (a FIFO put in a picture's
// place would otherwise wait for a writer for ever); -1 with *problem set.
int open_regular(const char *file, off_t *size, std::string *problem)
{
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *problem = std::string("cannot be opened: ") + strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        *problem = std::string("cannot be read: ") + strerror(errno);
    else if (!S_ISREG(st.st_mode))
        *problem = not_regular(st.st_mode);
    if (!problem->empty()) {
        close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

// Reads up to size bytes from the start of fd; the count read, or -1 on an error.
ssize_t read_start(int fd, unsigned char *into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, into + done, size - done, (off_t)done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return (ssize_t)done;
}

// Reads the header of an open file and checks it; "" or what is wrong.
std::string check_open_file(int fd, off_t size, BmpInfo *info)
{
    unsigned char head[BMP_HEADER_BYTES];
    ssize_t got = read_start(fd, head, sizeof head);
    if (got < 0)
        return std::string("cannot be read: ") + strerror(errno);
    return check_bmp_header(head, (size_t)got, (uint64_t)size, info);
}

// Reads and checks the whole of a picture file into bytes; "" or what is wrong.
std::string read_checked(const char *file, std::vector<unsigned char> *bytes)
{
    std::string problem;
    off_t size = 0;
    int fd = open_regular(file, &size, &problem);
    if (fd < 0)
        return problem;
    BmpInfo info;
    problem = check_open_file(fd, size, &info);
    ssize_t got = 0;
    if (problem.empty()) {
        // Only the bytes the header promises: the check just made says they are there.
        bytes->resize(info.needed);
        got = read_start(fd, bytes->data(), bytes->size());
    }
    close(fd);
    if (!problem.empty())
        return problem;
    if (got < 0)
        return std::string("cannot be read: ") + strerror(errno);
    bytes->resize((size_t)got);
    // Checked again on the bytes read: the file may have changed meanwhile.
    return check_bmp_header(bytes->data(), bytes->size(), bytes->size(), &info);
}

// A file in memory for the library's loader.
struct MemoryFile {
    const unsigned char *bytes;
    size_t size;
    size_t at;
};

int memory_close(void *) { return 0; }

int memory_getc(void *f)
{
    MemoryFile *m = (MemoryFile *)f;
    return m->at < m->size ? m->bytes[m->at++] : EOF;
}

int memory_ungetc(int c, void *f)
{
    MemoryFile *m = (MemoryFile *)f;
    if (m->at == 0)
        return EOF;
    m->at -= 1;
    return c;
}

long memory_read(void *p, long n, void *f)
{
    MemoryFile *m = (MemoryFile *)f;
    size_t count = n < 0 ? 0 : (size_t)n;
    if (count > m->size - m->at)
        count = m->size - m->at;
    memcpy(p, m->bytes + m->at, count);
    m->at += count;
    return (long)count;
}

int memory_putc(int, void *) { return EOF; }

long memory_write(const void *, long, void *) { return 0; }

int memory_seek(void *f, int offset)
{
    MemoryFile *m = (MemoryFile *)f;
    if (offset < 0 || (size_t)offset > m->size - m->at)
        return -1;
    m->at += (size_t)offset;
    return 0;
}

int memory_eof(void *f)
{
    MemoryFile *m = (MemoryFile *)f;
    return m->at >= m->size;
}

int memory_error(void *) { return 0; }

PACKFILE_VTABLE memory_vtable = {memory_close, memory_getc, memory_ungetc, memory_read, memory_putc,
                                 memory_write, memory_seek, memory_eof, memory_error};

// The picture that stands in for one that cannot be had: black, as an empty screen.
BITMAP *stand_in(void)
{
    BITMAP *blank = create_bitmap(FRAME_W, FRAME_H);
    clear_to_color(blank, makecol(0, 0, 0));
    return blank;
}

} // namespace

std::string check_picture_file(const char *file, BmpInfo *info)
{
    std::string problem;
    off_t size = 0;
    int fd = open_regular(file, &size, &problem);
    if (fd < 0)
        return problem;
    problem = check_open_file(fd, size, info);
    close(fd);
    return problem;
}

BITMAP *decode_bmp(const unsigned char *bytes, size_t size)
{
    MemoryFile file = {bytes, size, 0};
    PACKFILE *f = pack_fopen_vtable(&memory_vtable, &file);
    if (!f)
        return nullptr;
    BITMAP *picture = load_bmp_pf(f, NULL);
    pack_fclose(f);
    return picture;
}

std::string decode_picture(const char *file)
{
    Kept *kept = find_kept(file);
    if (kept)
        return kept->problem;
    std::vector<unsigned char> bytes;
    std::string problem = read_checked(file, &bytes);
    BITMAP *decoded = problem.empty() ? decode_bmp(bytes.data(), bytes.size()) : nullptr;
    if (problem.empty() && !decoded)
        problem = "could not be decoded";
    store.push_back({file, decoded, problem});
    return problem;
}

bool picture_kept(const char *file)
{
    return find_kept(file) != nullptr;
}

BITMAP *kept_picture(const char *file)
{
    if (!find_kept(file)) {
        std::string problem = decode_picture(file);
        if (!problem.empty())
            fprintf(stderr, "quebrapau: picture %s %s\n", file, problem.c_str());
    }
    Kept *k = find_kept(file);
    return k->problem.empty() ? k->picture : nullptr;
}

BITMAP *picture(const char *file)
{
    BITMAP *kept = kept_picture(file);
    if (kept)
        return kept;
    Kept *k = find_kept(file);
    if (!k->picture) {
        fprintf(stderr, "quebrapau: %s: could not be loaded, shown empty\n", file);
        k->picture = stand_in();
    }
    return k->picture;
}

void forget_pictures(void)
{
    for (Kept &k : store)
        if (k.picture)
            destroy_bitmap(k.picture);
    store.clear();
}
