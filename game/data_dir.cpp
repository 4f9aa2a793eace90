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

bool enter_data_dir(const char *relative)
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        fprintf(stderr, "quebrapau: cannot tell where the program lies: %s\n", error.message().c_str());
        return false;
    }
    std::string dir = data_dir_of(program.string(), relative);
    if (chdir(dir.c_str()) != 0) {
        fprintf(stderr, "quebrapau: data directory %s cannot be opened: %s\n", dir.c_str(), strerror(errno));
        return false;
    }
    return true;
}
