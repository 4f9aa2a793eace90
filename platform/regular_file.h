// Opening a file the game reads (a picture, a sound) so that nothing put in its
// place can hold the game: a FIFO, a device or a directory is refused unread.
#ifndef PLATFORM_REGULAR_FILE_H
#define PLATFORM_REGULAR_FILE_H

#include <sys/types.h>

#include <cstdint>
#include <string>

// Opens a regular file for reading without ever blocking; -1 with *problem set
// ("is a directory, not a <kind>") otherwise. The picture store and the sound
// loader call it.
int open_regular(const char *path, const char *kind, std::string *problem);

// Reads up to size bytes at offset at; the count read (short at the end of the
// file), or -1 on an error. The picture store and the sound loader call it.
ssize_t read_at(int fd, unsigned char *into, size_t size, uint64_t at);

// The size of the open file now, or -1 when it cannot be had. The picture
// store calls it again right before it decodes a picture.
int64_t file_size(int fd);

#endif
