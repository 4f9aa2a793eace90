// The trace stream; see trace.h.
#include "platform/trace.h"
#include "platform/step_output.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

bool to_buffer = false;
bool to_nowhere = false;
std::string captured;

// The trace's checksum: written only by trace(), which the timer callbacks call one
// at a time (and main while they are held).
const unsigned FNV_OFFSET = 2166136261u;
const unsigned FNV_PRIME = 16777619u;
unsigned checksum = FNV_OFFSET;

const size_t STDOUT_BOUND = 64u << 20;   // bytes kept for a reader that stalls
const size_t CHUNK = 4096;               // a pipe takes a write this long whole or not at all
const int END_WAIT_MS = 2000;            // how long the end of the program waits for its reader

// What the writer thread and the game share; never destroyed, since the writer
// may still be waiting for its reader while the program ends.
struct Writer {
    std::mutex lock;
    std::condition_variable changed;
    int fd = -1;
    size_t bound = STDOUT_BOUND;
    std::string pending;     // lines handed over, not yet taken by the writer
    size_t held_bytes = 0;   // pending or being written
    long held_lines = 0;
    long dropped = 0;    // lines refused beyond the bound
    bool gone = false;   // the output failed for good: nothing more is written
    bool reported = false;
};

Writer *writer = nullptr;

long count_lines(const char *text, size_t length)
{
    return (long)std::count(text, text + length, '\n');
}

// Writes all of `length` bytes, waiting as long as the reader needs; false once the output is gone.
bool write_all(int fd, const char *text, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n > 0) {
            text += n;
            length -= (size_t)n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd ready = {fd, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (n < 0 && errno != EINTR) {
            if (errno != EPIPE)
                fprintf(stderr, "quebrapau: the trace stops: %s\n", strerror(errno));
            return false;
        }
    }
    return true;
}

// The length of the next piece of `batch` from `at`: whole lines, at most CHUNK bytes.
size_t next_piece(const std::string &batch, size_t at)
{
    size_t left = batch.size() - at;
    if (left <= CHUNK)
        return left;
    size_t last_newline = batch.rfind('\n', at + CHUNK - 1);
    return last_newline != std::string::npos && last_newline >= at ? last_newline + 1 - at : CHUNK;
}

// Marks the output gone and forgets what was held for it.
void give_up(Writer *w)
{
    std::lock_guard<std::mutex> guard(w->lock);
    w->gone = true;
    w->pending.clear();
    w->held_bytes = 0;
    w->held_lines = 0;
    w->changed.notify_all();
}

// Writes one batch of lines piece by piece, counting each piece off as it goes out.
void write_batch(Writer *w, int fd, const std::string &batch)
{
    for (size_t at = 0; at < batch.size();) {
        size_t length = next_piece(batch, at);
        if (!write_all(fd, batch.data() + at, length)) {
            give_up(w);
            return;
        }
        std::lock_guard<std::mutex> guard(w->lock);
        w->held_bytes -= length;
        w->held_lines -= count_lines(batch.data() + at, length);
        w->changed.notify_all();
        at += length;
    }
}

// The writer thread: takes whatever lines are pending and writes them out.
void *write_lines(void *arg)
{
    Writer *w = (Writer *)arg;
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);   // a broken pipe is an error code here, never a signal
    std::string batch;
    for (;;) {
        int fd;
        {
            std::unique_lock<std::mutex> guard(w->lock);
            w->changed.wait(guard, [w] { return !w->pending.empty() && !w->gone; });
            batch.clear();
            batch.swap(w->pending);
            fd = w->fd;
        }
        write_batch(w, fd, batch);
    }
    return nullptr;
}

// Hands one piece to the writer, or drops it when the writer holds too much already.
void hand_over(Writer *w, const char *text)
{
    size_t length = strlen(text);
    std::lock_guard<std::mutex> guard(w->lock);
    if (w->gone)
        return;
    if (w->held_bytes + length > w->bound) {
        w->dropped += count_lines(text, length);
        return;
    }
    w->pending.append(text, length);
    w->held_bytes += length;
    w->held_lines += count_lines(text, length);
    w->changed.notify_all();
}

// Folds one piece into the checksum.
void sum(const char *text)
{
    for (const unsigned char *c = (const unsigned char *)text; *c; c++)
        checksum = (checksum ^ *c) * FNV_PRIME;
}

// Drains the trace at a normal end of the program, waiting for a stalled reader at
// most END_WAIT_MS.
void finish_at_exit(void)
{
    trace_finish(END_WAIT_MS);
}

}   // namespace

void trace(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sum(line);
    if (to_nowhere || !step_written())
        return;
    if (to_buffer)
        captured += line;
    else if (writer)
        hand_over(writer, line);
    else
        fputs(line, stdout);
}

void trace_to_descriptor(int fd, size_t bound_bytes)
{
    to_buffer = false;
    if (writer) {
        std::lock_guard<std::mutex> guard(writer->lock);
        writer->fd = fd;
        writer->bound = bound_bytes;
        writer->gone = false;
        writer->dropped = 0;
        writer->reported = false;
        return;
    }
    Writer *w = new Writer;
    w->fd = fd;
    w->bound = bound_bytes;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, write_lines, w) != 0) {
        delete w;   // no thread: the trace goes straight to standard output
        return;
    }
    pthread_detach(thread);
    writer = w;
}

void trace_to_stdout(void)
{
    trace_to_descriptor(STDOUT_FILENO, STDOUT_BOUND);
    atexit(finish_at_exit);
}

long trace_finish(int timeout_ms)
{
    if (!writer)
        return 0;
    Writer *w = writer;
    std::unique_lock<std::mutex> guard(w->lock);
    auto out = [w] { return w->held_bytes == 0 || w->gone; };
    if (timeout_ms < 0)
        w->changed.wait(guard, out);
    else
        w->changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), out);
    long lost = w->dropped + (w->gone ? 0 : w->held_lines);
    if (lost > 0 && !w->reported) {
        w->reported = true;
        fprintf(stderr, "quebrapau: the trace fell behind its reader: %ld lines were not written\n", lost);
    }
    return lost;
}

unsigned trace_checksum(void) { return checksum; }

void trace_checksum_restart(void) { checksum = FNV_OFFSET; }

void trace_checksum_restore(unsigned sum) { checksum = sum; }

void trace_to_nowhere(void) { to_nowhere = true; }

void trace_to_buffer(void)
{
    to_nowhere = false;
    to_buffer = true;
    captured.clear();
}

std::string trace_take(void)
{
    std::string text;
    text.swap(captured);
    return text;
}
