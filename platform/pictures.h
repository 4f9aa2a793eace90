// Loading pictures during play. Every picture is checked before the menu
// (game/picture_check.h), so these fallbacks only serve a file that vanished
// while the game ran: the game goes on with an empty picture instead of crashing.
#ifndef PLATFORM_PICTURES_H
#define PLATFORM_PICTURES_H

#include <allegro.h>

// load_bitmap(file), or blank_picture(file) when that fails.
BITMAP *load_picture(const char *file);
// Says on standard error that file could not be loaded; returns an empty
// 1024x768 picture, all mask colour.
BITMAP *blank_picture(const char *file);

#endif
