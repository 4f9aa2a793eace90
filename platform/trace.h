// The running trace: plain lines on standard output in the game, a buffer in tests.
#ifndef PLATFORM_TRACE_H
#define PLATFORM_TRACE_H

#include <cstddef>
#include <string>

// Writes one piece of the trace, printf style ("NUMERO DE INIMIGOS: %d\n").
// Every piece ends a line. It never waits for the output. A step that is not
// written (platform/step_output.h) only sums its pieces.
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Game: standard output, through a writer thread of the trace's own. The timer
// callbacks hand their lines over and go on; the writer writes them whole and in
// order while the reader keeps up, keeps them while it stalls (up to about 64 MB,
// dropping whole lines beyond that), and stops for good once the output is gone.
// At the program's end it waits at most 2 seconds for a stalled reader to take the
// rest; what is left then is counted on standard error.
void trace_to_stdout(void);

// Tests: the same writer on another descriptor, with a bound of their own.
void trace_to_descriptor(int fd, size_t bound_bytes);

// Waits until every line handed over is written or the output is gone, at most
// timeout_ms (-1: as long as it takes). Says once on standard error how many lines
// were dropped or left unwritten, and returns that count. Called at the end of the
// program (by the process layer), and by tests.
long trace_finish(int timeout_ms);

// A checksum (32-bit FNV-1a) of every piece traced since trace_checksum_restart,
// kept beside whatever the trace goes to: a recording notes it every 10 logical
// seconds and at the end, and a replay compares its own against it.
unsigned trace_checksum(void);
void trace_checksum_restart(void);
// Puts back a checksum a copy of the game held.
void trace_checksum_restore(unsigned sum);

// Checking a replay: the trace is only summed, never written.
void trace_to_nowhere(void);

// Tests: keep the trace in a buffer instead; trace_take returns it and empties it.
void trace_to_buffer(void);
std::string trace_take(void);

#endif
