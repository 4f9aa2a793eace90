// The small file helpers: mkdir -p telling the folder it could not make, the XDG
// folders taken only when absolute, and a bounded read of a small file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace {

// A folder of this test's own under /tmp, removed at the end.
struct Scratch {
    Scratch()
    {
        // mkdtemp fills in the XXXXXX of this local array in place, so path copies the name before
        // the array goes; if mkdtemp fails, path is empty.
        char name[] = "/tmp/quebrapau-files-XXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    // The (void)! drops the exit status of system.
    ~Scratch() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

TEST(Files, MakeDirsMakesEveryParentAndNamesTheOneItCannotMake)
{
    Scratch dir;
    ASSERT_EQ(make_dirs(dir.path + "/a/b/c"), 0);
    struct stat st;
    ASSERT_EQ(stat((dir.path + "/a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A trailing slash on a folder already made still returns 0.
    EXPECT_EQ(make_dirs(dir.path + "/a/b/c/"), 0) << "a folder already there is no fault";

    // A plain file in the path makes every folder below it impossible to create.
    std::ofstream(dir.path + "/file") << "x";
    std::string failed;
    // The failure is reported as ENOTDIR, and failed names the first folder it could not make
    // (file/d), not the deepest one (file/d/e).
    EXPECT_EQ(make_dirs(dir.path + "/file/d/e", &failed), ENOTDIR);
    EXPECT_EQ(failed, dir.path + "/file/d");
}

TEST(Files, XdgDirTakesAbsolutePathsOnly)
{
    // The environment is saved here and restored at the end so that later tests see it unchanged.
    const char *xdg = getenv("XDG_DATA_HOME"), *home = getenv("HOME");
    std::string old_xdg = xdg ? xdg : "", old_home = home ? home : "";
    // An empty or relative XDG value falls back to HOME plus the suffix; a relative or unset HOME
    // gives an empty string.
    const struct {
        const char *xdg, *home, *dir;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data"},
        {"", "/home/p", "/home/p/.local/share"},
        {"rel/data", "/home/p", "/home/p/.local/share"},
        {nullptr, "home/p", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(xdg_dir("XDG_DATA_HOME", ".local/share"), c.dir) << (c.xdg ? c.xdg : "unset");
    }
    xdg ? setenv("XDG_DATA_HOME", old_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", old_home.c_str(), 1) : unsetenv("HOME");
}

TEST(Files, ReadBoundedFileReadsUpToItsBoundAndNoMore)
{
    Scratch dir;
    std::ofstream(dir.path + "/ten") << "0123456789";
    std::string text, problem;
    // A file of exactly the bound, 10 bytes, is read whole.
    EXPECT_EQ(read_bounded_file(dir.path + "/ten", 10, &text, &problem), FileRead::READ);
    EXPECT_EQ(text, "0123456789");
    // One byte over the bound fails and leaves text empty.
    EXPECT_EQ(read_bounded_file(dir.path + "/ten", 9, &text, &problem), FileRead::FAILED);
    EXPECT_EQ(problem, "is larger than 9 bytes");
    EXPECT_EQ(text, "");
    EXPECT_EQ(read_bounded_file(dir.path + "/none", 10, &text, &problem), FileRead::MISSING);
    // A path below a regular file counts as missing, not as failed.
    EXPECT_EQ(read_bounded_file(dir.path + "/ten/below", 10, &text, &problem), FileRead::MISSING);
    // /dev/zero is refused as not a regular file rather than read up to the bound.
    EXPECT_EQ(read_bounded_file("/dev/zero", 10, &text, &problem), FileRead::FAILED);
    EXPECT_EQ(problem, "is not a regular file");
}

}   // namespace
