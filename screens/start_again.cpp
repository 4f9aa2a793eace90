// Starting the game again; see start_again.h.
#include "screens/start_again.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void start_again(char **argv)
{
    fflush(nullptr);   // the trace so far, before the new process writes its own
    execv("/proc/self/exe", argv);
    fprintf(stderr, "quebrapau: cannot start again at the menu: %s\n", strerror(errno));
}
