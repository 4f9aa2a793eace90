// The router's asker alone, for the tests: asks for PORT with a lease of LEASE s, holds
// it for SECONDS s, says the outcome in one line and takes the mapping back.
// Usage: router_probe PORT LEASE SECONDS (run inside the tests' home namespace).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "net/router.h"

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    RouterPort port((uint16_t)atoi(argv[1]), (uint32_t)atoi(argv[2]));
    std::this_thread::sleep_for(std::chrono::seconds(atoi(argv[3])));
    printf("%s\n", router_line(port.report()).c_str());
    fflush(stdout);
    port.close();
    return 0;
}
