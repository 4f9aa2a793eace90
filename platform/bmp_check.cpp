// The header check of a BMP file; see bmp_check.h.
#include "platform/bmp_check.h"

#include <cstring>

namespace {

// The little-endian unsigned 16-bit field at offset at.
unsigned field16(const unsigned char *head, size_t at)
{
    return head[at] | head[at + 1] << 8;
}

// The little-endian 32-bit field at offset at, as the signed value BMP stores.
int32_t field32(const unsigned char *head, size_t at)
{
    uint32_t v = head[at] | head[at + 1] << 8 | head[at + 2] << 16 | (uint32_t)head[at + 3] << 24;
    return (int32_t)v;
}

// The name of a compression code the library's loader knows, for the message.
const char *compression_name(int32_t code)
{
    switch (code) {
    case 1:
        return " (RLE8)";
    case 2:
        return " (RLE4)";
    case 3:
        return " (bit fields)";
    default:
        return "";
    }
}

// What a file that is not a BMP file seems to be, for the message.
std::string not_bmp(const unsigned char *head, size_t size)
{
    if (size >= 4 && memcmp(head, "\x89PNG", 4) == 0)
        return "is a PNG file, not a BMP file";
    if (size >= 3 && memcmp(head, "\xff\xd8\xff", 3) == 0)
        return "is a JPEG file, not a BMP file";
    return "is not a BMP file (no \"BM\" signature)";
}

// Says what is wrong with the depth, compression and colour count, or "".
std::string check_format(const unsigned char *head)
{
    int planes = (int)field16(head, 26);
    int bits = (int)field16(head, 28);
    int32_t compression = field32(head, 30);
    int32_t colours = field32(head, 46);
    if (planes != 1)
        return "has " + std::to_string(planes) + " colour planes, not 1";
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "has " + std::to_string(bits) +
               " bits per pixel; only 1, 4, 8, 16, 24 and 32 are supported";
    if (compression != 0)
        return "is compressed" + std::string(compression_name(compression)) +
               "; only uncompressed pictures are supported";
    long long most = bits <= 8 ? 1LL << bits : 0;
    if (bits <= 8 && (colours < 0 || colours > most))
        return "claims " + std::to_string(colours) + " colours; " + std::to_string(bits) +
               " bits per pixel hold at most " + std::to_string(most);
    return "";
}

// Says what is wrong with the width and height, or "".
std::string check_size(int32_t width, int32_t height)
{
    if (height < 0)
        return "has a negative height (rows stored top down), not supported";
    if (width <= 0 || height == 0)
        return "claims " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (width > BMP_MAX_SIDE || height > BMP_MAX_SIDE)
        return "claims " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels; at most " + std::to_string(BMP_MAX_SIDE) + " on a side";
    return "";
}

// Says what is wrong with where the pixel rows start, or "". The library reads
// the palette up to the rows' start and the rows right after it.
std::string check_palette(uint32_t offset, int bits, int *palette)
{
    if (offset < BMP_HEADER_BYTES || (offset - BMP_HEADER_BYTES) % 4 != 0)
        return "has its pixel rows at byte " + std::to_string(offset) +
               ", not after a palette of whole entries";
    uint32_t entries = (offset - BMP_HEADER_BYTES) / 4;
    uint32_t most = bits <= 8 ? 1u << bits : 0;
    if (entries > most)
        return "has a palette of " + std::to_string(entries) + " entries where " +
               std::to_string(bits) + " bits per pixel allow " + std::to_string(most);
    if (bits <= 8 && entries == 0)
        return "has no palette, though its " + std::to_string(bits) + " bits per pixel need one";
    *palette = (int)entries;
    return "";
}

}   // namespace

std::string check_bmp_header(const unsigned char *head, size_t head_size, uint64_t file_size,
                             BmpInfo *info)
{
    if (head_size < 2 || head[0] != 'B' || head[1] != 'M')
        return not_bmp(head, head_size);
    if (head_size < BMP_HEADER_BYTES)
        return "is " + std::to_string(file_size) + " bytes long, too short for a BMP header";
    int32_t header = field32(head, 14);
    if (header != 40)
        return "has a " + std::to_string(header) +
               "-byte information header; only the 40-byte Windows header is supported";
    std::string problem = check_format(head);
    if (problem.empty())
        problem = check_size(field32(head, 18), field32(head, 22));
    BmpInfo found = {field32(head, 18), field32(head, 22), (int)field16(head, 28), 0, 0};
    if (problem.empty())
        problem = check_palette((uint32_t)field32(head, 10), found.bits, &found.palette);
    if (!problem.empty())
        return problem;
    uint64_t row = ((uint64_t)found.width * (uint64_t)found.bits + 31) / 32 * 4;
    found.needed = BMP_HEADER_BYTES + 4 * (uint64_t)found.palette + row * (uint64_t)found.height;
    if (file_size < found.needed)
        return "is cut short: " + std::to_string(file_size) + " bytes of the " +
               std::to_string(found.needed) + " its pixel rows need";
    *info = found;
    return "";
}
