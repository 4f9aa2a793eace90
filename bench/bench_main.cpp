// The benchmarks' runner: the library without hardware, a memory bitmap as the
// screen, the trace in a buffer, data/ as the working directory.
// Run: build/test/bench/benchmarks (from any folder; it finds data/ itself).
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/trace.h"

int main(int argc, char **argv)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    screen = create_bitmap(1024, 768);
    if (chdir(DATA_DIR) != 0)
        return 1;
    trace_to_buffer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
