// Finding and entering the installed game's data directory.
#include "game/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string data_dir_of(const std::string &program, const std::string &relative)
{
    return (fs::path(program).parent_path() / relative).lexically_normal().string();
}

// The line enter_data_dir said last.
static std::string fault;

// Says line on standard error and keeps it as the fault; returns false.
static bool complain(const std::string &line)
{
    fault = line;
    fputs(line.c_str(), stderr);
    return false;
}

bool enter_data_dir(const char *relative)
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return complain("quebrapau: cannot tell where the program lies: " + error.message() + "\n");
    std::string dir = data_dir_of(program.string(), relative);
    if (chdir(dir.c_str()) != 0)
        return complain("quebrapau: data directory " + dir + " cannot be opened: " + strerror(errno) + "\n");
    return true;
}

std::string data_dir_fault(void)
{
    return fault;
}
