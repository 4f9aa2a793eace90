// Test runner: the library without hardware, a memory bitmap as the screen, the
// trace in a buffer, and the picture files' folder as the working directory.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/trace.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "cannot start the library without hardware\n");
        return 1;
    }
    set_color_depth(16);
    screen = create_bitmap(1024, 768);
    if (chdir(DATA_DIR) != 0) {
        perror(DATA_DIR);
        return 1;
    }
    trace_to_buffer();
    return RUN_ALL_TESTS();
}
