// Writes the seed corpus of the network message fuzz target: one message of each
// kind, as the game writes them, a knock at the host's door and its answer. Usage: make_net_seeds OUT_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "net/door.h"
#include "net/message.h"

#include "seed_file.h"

// Writes one message into dir/name; false on failure.
static bool write_seed(const std::string &dir, const char *name, const Message &message)
{
    return write_bytes(dir, name, write_message(message));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_net_seeds OUT_DIR\n");
        return 2;
    }
    Message inputs;
    inputs.type = MessageType::INPUTS;
    inputs.inputs.ack = 12;
    inputs.inputs.first = 10;
    inputs.inputs.count = 4;
    inputs.inputs.records[1] = 0x3ff;
    inputs.inputs.records[3] = 0x41;
    Message held = inputs;   // a key held for longer than a run
    held.inputs.count = 40;
    for (int i = 0; i < 40; i++)
        held.inputs.records[i] = 0x10;
    Message checked = inputs;
    checked.inputs.has_checksum = true;
    checked.inputs.tick = 1;
    checked.inputs.checksum = 0x1234;
    Message history;
    history.type = MessageType::HISTORY;
    history.history.seed = 99;
    history.history.first = 2;
    history.history.count = 2;
    history.history.runs[0] = {5, 0x10, 0};
    history.history.runs[1] = {300, 0x10, 0x41};
    bool ok = write_seed(argv[1], "watch", watch_message("1.0.0")) && write_seed(argv[1], "history", history) &&
              write_seed(argv[1], "watched", watched_message(1234)) &&
              write_seed(argv[1], "hello", hello_message("1.0.0")) &&
              write_seed(argv[1], "refuse", refuse_message(RefuseReason::VERSION, "1.0.0")) &&
              write_seed(argv[1], "start", start_message(123456789)) &&
              write_seed(argv[1], "delay", delay_message(12345, 32)) &&
              write_seed(argv[1], "quit", quit_message()) && write_seed(argv[1], "inputs", inputs) &&
              write_seed(argv[1], "inputs_held", held) &&
              write_seed(argv[1], "inputs_checksum", checked);
    std::vector<uint8_t> knock(KNOCK_BYTES);
    knock_bytes(knock.data());
    std::vector<uint8_t> cookie(COOKIE_BYTES);
    cookie_bytes(0x12345678, cookie.data());
    ok = ok && write_bytes(argv[1], "knock", knock) && write_bytes(argv[1], "cookie", cookie);
    if (!ok)
        perror(argv[1]);
    return ok ? 0 : 1;
}
