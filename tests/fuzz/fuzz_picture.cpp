// Fuzz target: any bytes as a picture file, through the store's header check and,
// when the check accepts them, the library's loader as the store drives it.
#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/pictures.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    return 0;
}

// Writes the input into a file in memory, checks it and decodes what the check lets through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size)
        abort();
    unsigned char head[BMP_HEADER_BYTES];
    BmpInfo info;
    if (!check_open_picture(fd, head, &info).empty())
        return 0;
    BITMAP *picture = decode_open_picture(fd, head, info);
    if (picture)
        destroy_bitmap(picture);
    return 0;
}
