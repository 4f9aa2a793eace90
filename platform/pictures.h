// The picture store. Every picture file is checked by our own header check
// (platform/bmp_check.h) before the library reads a byte of it, decoded once and
// kept for the whole run; the game asks the store by name, so nothing is opened
// during play once start-up has decoded every picture.
#ifndef PLATFORM_PICTURES_H
#define PLATFORM_PICTURES_H

#include <allegro.h>

#include <cstddef>
#include <string>

#include "platform/bmp_check.h"

// Checks the header of a picture file in the working directory without decoding
// it: "" and its info when sound, otherwise what is wrong ("is a directory").
// A FIFO or a device is refused without being read. Start-up's check calls it.
std::string check_picture_file(const char *file, BmpInfo *info);

// Reads, checks and decodes a picture file into the store, unless it is there
// already; "" when it is, otherwise what is wrong. Start-up calls it for every
// picture before the game needs it.
std::string decode_picture(const char *file);

// True once the picture is in the store (decoded, or a stand-in).
bool picture_kept(const char *file);

// The kept picture, or nullptr when it cannot be had. One not in the store yet is
// decoded now (tests build stages without start-up); one that fails is said on
// standard error. Called where a picture is cut (the sprite sheets).
BITMAP *kept_picture(const char *file);

// The kept picture, or a black FRAME_W x FRAME_H stand-in for one that cannot be
// had, so that the game goes on. Called for backgrounds, menu and end pictures.
BITMAP *picture(const char *file);

// Decodes a BMP file held in memory that check_bmp_header accepted; nullptr when
// the library refuses it. The store and the fuzz target call it.
BITMAP *decode_bmp(const unsigned char *bytes, size_t size);

// Tests only: destroys every kept picture and forgets it.
void forget_pictures(void);

#endif
