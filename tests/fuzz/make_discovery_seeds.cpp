// Writes the seed corpus of the discovery fuzz target: an ask and two answers, as the
// game writes them. Usage: make_discovery_seeds OUT_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "net/discovery.h"

#include "seed_file.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_discovery_seeds OUT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = write_bytes(dir, "ask", ask_bytes()) &&
              write_bytes(dir, "answer_room", answer_bytes({"1.0.0", "sala", true})) &&
              write_bytes(dir, "answer_full", answer_bytes({"0.9.1-beta", std::string(40, 'm'), false}));
    return ok ? 0 : 1;
}
