// Small file helpers shared by the game's own files (the controls file, the
// replays): making a folder with its parents, finding the XDG folders, and reading
// a whole small file with a bound, so that nothing put in its place can hold the game.
#ifndef PLATFORM_FILES_H
#define PLATFORM_FILES_H

#include <cstddef>
#include <string>

// Makes dir and every missing folder above it (mkdir -p); 0, or the error of the
// mkdir that failed, with that folder in *failed when failed is given.
int make_dirs(const std::string &dir, std::string *failed = nullptr);

// An XDG base folder: $variable when it is an absolute path, else $HOME/home_part
// (HOME absolute too), else "". xdg_dir("XDG_CONFIG_HOME", ".config").
std::string xdg_dir(const char *variable, const char *home_part);

// What read_bounded_file found.
enum class FileRead { READ,       // *text holds the whole file
                      MISSING,    // there is no such file (or a folder above it is missing)
                      FAILED };   // *problem says why, e.g. "is a directory"

// Reads the regular file at path, at most max bytes, without ever blocking on what
// stands in its place (a FIFO, a device). The problems: "is a directory", "is not a
// regular file", "cannot be read (ERROR)", "is larger than MAX bytes".
FileRead read_bounded_file(const std::string &path, size_t max, std::string *text, std::string *problem);

// Puts text in place of the file at path, so that a failure at any moment leaves the
// old file whole: written beside it under a name no player would pick, flushed to
// the disk, then renamed over it. A path that is a symbolic link (a player's
// dotfiles) stays one: its target gets the text. Missing folders are made. 0, or
// the error of the call that failed (nothing then left behind).
int replace_file_contents(const std::string &path, const std::string &text);

// How many bytes the character at p takes in UTF-8 (n bytes left, n > 0), or 0 when
// they are no character: a control byte (tab, CR and newline are characters), or a
// broken or overlong sequence. The game's own text files are read through it.
size_t text_char_length(const unsigned char *p, size_t n);

#endif
