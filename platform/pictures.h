// The picture store. Every picture file is opened once and checked by our own
// header check (platform/bmp_check.h) before the library reads a byte of it; it
// stays open, so that deleting or replacing the file later changes nothing, until
// it is decoded; the decoded picture is kept for the whole run. The game asks the
// store by name: once start-up has opened every picture, no file is opened again.
#ifndef PLATFORM_PICTURES_H
#define PLATFORM_PICTURES_H

#include <allegro.h>

#include <string>

#include "platform/bmp_check.h"

// All the pictures kept, decoded at the game's 16 bits a pixel, take at most this
// much memory (the game's own about 28 MB).
const uint64_t PICTURES_MAX_BYTES = 64u << 20;
const int PICTURE_BYTES_PER_PIXEL = 2;

// Opens a picture file of the working directory without blocking (a FIFO or a
// device is refused unread), checks its header and keeps it open for decoding:
// "" and its info when sound, otherwise what is wrong ("is a directory"; "would
// take the pictures past their 64 MB of memory"). Asked again, it answers from the store. Start-up's check calls it for every picture.
std::string open_picture(const char *file, BmpInfo *info);

// Decodes a picture into the store (opening it first if open_picture has not)
// unless it is there already; "" when it is, otherwise what is wrong. Start-up
// calls it for every picture before the game needs it.
std::string decode_picture(const char *file);

// True once the picture has been decoded, or has failed for good.
bool picture_decoded(const char *file);

// The decoded picture, or nullptr when it cannot be had (said once on standard
// error). One not decoded yet is decoded now: tests build stages without the
// start-up. Called where a picture is cut (the sprite sheets).
BITMAP *kept_picture(const char *file);

// The decoded picture, or a black FRAME_W x FRAME_H stand-in for one that cannot
// be had, so that the game goes on. Called for backgrounds, menu and end pictures.
BITMAP *picture(const char *file);

// Checks the header of the regular file open as fd (and, for a palette shorter
// than its depth allows, that no pixel uses a colour beyond it): "" with the
// header's bytes in head and its info, or what is wrong. The store and the fuzz target call it.
std::string check_open_picture(int fd, unsigned char head[BMP_HEADER_BYTES], BmpInfo *info);

// Decodes the file open as fd, whose header check_open_picture accepted as head
// and info, through the library's loader: the header comes from head, never from
// the file again, and no byte past the pixel rows is read. nullptr at once when the
// file has been cut short since (its size is looked at again first), or when the
// library refuses it. Store and fuzz target.
BITMAP *decode_open_picture(int fd, const unsigned char head[BMP_HEADER_BYTES], const BmpInfo &info);

// A game with no window (--verify): every picture is still opened and its header
// checked, but none is decoded; each stands in as one pixel of the mask colour,
// which is all a drawing clipped away needs. Called before the first picture is had.
void pictures_unseen(void);

// Tests only: destroys every kept picture, closes every open file, forgets them all.
void forget_pictures(void);

#endif
