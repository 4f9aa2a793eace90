// The trace stream; see trace.h.
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
bool to_buffer = false;
std::string captured;
}

void trace(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (to_buffer)
        captured += line;
    else
        fputs(line, stdout);
}

void trace_to_stdout(void)
{
    to_buffer = false;
    setvbuf(stdout, nullptr, _IOLBF, 0);
}

void trace_to_buffer(void)
{
    to_buffer = true;
    captured.clear();
}

std::string trace_take(void)
{
    std::string text;
    text.swap(captured);
    return text;
}
