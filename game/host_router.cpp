// The host's router for the whole program; see host_router.h.
#include "game/host_router.h"

#include <cstdio>
#include <mutex>

#include "net/router.h"

namespace {

bool allowed = true;
// The router's asker and what was last told of it, under one lock: close comes from
// main's exit and from the thread that waits for signals. Never destroyed, so that a
// signal during the program's exit still finds them.
std::mutex &mutex = *new std::mutex;
RouterPort *router = nullptr;
std::string &told = *new std::string;

}   // namespace

void allow_router(bool yes)
{
    allowed = yes;
}

void open_router_port(uint16_t port)
{
    if (!allowed)
        return;
    close_router_port();
    std::lock_guard<std::mutex> lock(mutex);
    router = new RouterPort(port);
    told.clear();
}

void close_router_port(void)
{
    std::lock_guard<std::mutex> lock(mutex);
    delete router;
    router = nullptr;
}

std::vector<std::string> router_lines(void)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!router)
        return {};
    RouterReport report = router->report();
    std::string line = router_line(report);
    if (!line.empty() && line != told) {
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
        told = line;
    }
    return router_words(report);
}
