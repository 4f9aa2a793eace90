// Our own check of a BMP file's header, made before the library reads a byte of
// the file: the library's loader trusts the header and overflows, hangs or
// swallows gigabytes on one that lies.
#ifndef PLATFORM_BMP_CHECK_H
#define PLATFORM_BMP_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes of the file header and the 40-byte Windows information header.
const size_t BMP_HEADER_BYTES = 54;
// The largest width or height the game accepts.
const int BMP_MAX_SIDE = 8192;

// What the header of a picture file says.
struct BmpInfo {
    int width;
    int height;
    int bits;          // bits per pixel: 1, 4, 8, 16, 24 or 32
    int palette;       // palette entries between the headers and the pixel rows
    uint64_t needed;   // bytes up to the end of the last pixel row
};

// Checks the first head_size bytes of a file of file_size bytes (head_size at
// least BMP_HEADER_BYTES, or the whole file when shorter). Returns "" and fills
// info when the library can decode the file safely; otherwise what is wrong, in
// a few words ("is a PNG file, not a BMP file"). Called by the picture store and
// the fuzz target.
std::string check_bmp_header(const unsigned char *head, size_t head_size, uint64_t file_size,
                             BmpInfo *info);

#endif
