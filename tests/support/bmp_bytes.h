// Writing the little-endian fields of a BMP file held in memory: the damaged-picture
// tests and the fuzzer's seed maker build their files with these.
#ifndef TESTS_SUPPORT_BMP_BYTES_H
#define TESTS_SUPPORT_BMP_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Writes a 16-bit field at byte `at`.
inline void put16(Bytes &b, size_t at, unsigned v)
{
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}

// Writes a 32-bit field at byte `at`.
inline void put32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (v >> (8 * i)) & 255;
}

#endif
