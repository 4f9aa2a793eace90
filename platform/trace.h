// The running trace: plain lines on standard output in the game, a buffer in tests.
#ifndef PLATFORM_TRACE_H
#define PLATFORM_TRACE_H

#include <string>

// Writes one piece of the trace, printf style ("NUMERO DE INIMIGOS: %d\n").
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Game: standard output, line-buffered, so a watcher sees each line as it ends.
void trace_to_stdout(void);

// Tests: keep the trace in a buffer instead; trace_take returns it and empties it.
void trace_to_buffer(void);
std::string trace_take(void);

#endif
