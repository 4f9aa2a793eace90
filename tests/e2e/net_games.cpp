// What the tests of games on several machines share; see net_games.h.
#include "net_games.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "game_session.h"

namespace e2e {

// Adds a probe namespace named after this process and brings its loopback up inside it; only when
// both steps succeed is the namespace usable, and "" is returned.
std::string why_no_namespaces(void)
{
    if (geteuid() != 0)
        return "making network namespaces needs root";
    // In a chroot a namespace can be added but not entered (its root cannot be remounted).
    const std::string probe = "qbp" + std::to_string(getpid()) + "probe";
    auto ip = [](const std::string &args) { return system(("ip " + args + " >/dev/null 2>&1").c_str()) == 0; };
    // Entering is tried only once adding worked, so a failed add never runs a second ip command.
    bool made = ip("netns add " + probe), entered = made && ip("-n " + probe + " link set lo up");
    // The probe is deleted whenever it was added, entered or not, so no namespace is left behind.
    if (made)
        ip("netns del " + probe);
    return entered ? "" : "no network namespace can be made and entered here (no ip tool, or a chroot)";
}

int free_udp_port(void)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in the zeroed address is 0, so bind lets the kernel pick a free one, which
    // getsockname then reads back.
    bind(fd, (sockaddr *)&a, sizeof a);
    getsockname(fd, (sockaddr *)&a, &length);
    close(fd);
    return ntohs(a.sin_port);
}

std::string make_game_home(const std::string &what)
{
    std::string name = "/tmp/quebrapau-" + what + "-XXXXXX";
    // mkdtemp fills in the XXXXXX of name's own buffer, so name is the created path.
    return mkdtemp(name.data()) ? name : "";
}

void drop_game_homes(const std::vector<std::string> &homes, bool failed)
{
    for (const std::string &home : homes) {
        std::error_code ignored;
        if (failed && !home.empty())
            std::cerr << "the replays of this failed test are kept under " << home << "\n";
        else if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }
}

std::string replay_of(const std::string &home)
{
    // Dot entries are skipped and found keeps the last name seen; with two replays count is 2 and
    // "" is returned.
    std::string dir = home + "/quebrapau/replays", found;
    int count = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                found = dir + "/" + e->d_name, count++;
        closedir(d);
    }
    return count == 1 ? found : "";
}

void expect_replay_verifies(const std::string &replay)
{
    GameRun verify(kGame, kData, std::nullopt, {"--verify", replay});
    // wait_exit gives no value when the run has not ended within 60 s, which fails the assert
    // below.
    auto verified = verify.wait_exit(60000);
    ASSERT_TRUE(verified) << transcript(verify);
    EXPECT_EQ(*verified, 0) << replay << transcript(verify);
}

}   // namespace e2e
