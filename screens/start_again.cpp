// Starting the game again; see start_again.h.
#include "screens/start_again.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The program's arguments, as main was given them.
static std::vector<std::string> arguments;

void remember_arguments(int argc, char **argv)
{
    arguments.clear();
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--setup-keys" || arg.rfind("--screen=", 0) == 0)
            continue;
        if (arg == "--screen") {
            i++;   // and its name
            continue;
        }
        arguments.push_back(arg);
    }
}

// Replaces the process with the program run with args.
static void start_with(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    fflush(nullptr);   // the trace so far, before the new process writes its own
    execv("/proc/self/exe", argv.data());
    fprintf(stderr, "quebrapau: cannot start again: %s\n", strerror(errno));
}

void start_again(void)
{
    start_with(arguments);
}

void start_again_with(const std::vector<std::string> &more)
{
    std::vector<std::string> args = arguments;
    args.insert(args.end(), more.begin(), more.end());
    start_with(args);
}

void start_again_without(int last)
{
    if ((int)arguments.size() <= last)
        return;
    start_with(std::vector<std::string>(arguments.begin(), arguments.end() - last));
}
