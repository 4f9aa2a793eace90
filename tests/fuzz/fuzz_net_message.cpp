// Fuzz target: any bytes as a datagram from the other game, through the message
// reader and, when it reads as a batch of inputs, into a lockstep of a game in play
// (as the players' records for a spectator, into its history);
// and the same bytes as a raw datagram at the host's door and as its answer to a knock.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/door.h"
#include "net/lockstep.h"
#include "net/message.h"
#include "net/watch_history.h"

// The reader accepts only what the writer writes: a message read back from its own
// bytes is those bytes. A batch it accepts meets a lockstep twenty steps in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Door door(1, 2);
    uint32_t cookie;
    if (door.judge(0x0100007f, 4000, data, size, 10) == DoorVerdict::ENET && read_attempt(data, size, &cookie) &&
        cookie != door.cookie(0x0100007f, 4000, 10) && cookie != door.cookie(0x0100007f, 4000, 10 - COOKIE_EPOCH_MS))
        abort();   // an attempt let through without its cookie
    read_cookie(data, size, &cookie);
    Message message;
    if (!read_message(data, size, &message))
        return 0;
    std::vector<uint8_t> again = write_message(message);
    if (again.size() != size || memcmp(again.data(), data, size) != 0)
        abort();
    if (message.type == MessageType::HISTORY) {
        WatchHistory history;   // a spectator holding three steps takes it, or not
        for (int i = 0; i < 3; i++)
            history.append((uint16_t)i, 0);
        uint32_t before = history.steps();
        if (history.take(message.history) && history.steps() < before)
            abort();
        uint16_t one, two;
        for (uint32_t s = 0; s < history.steps(); s += 97)
            if (!history.at(s, &one, &two) || one >> RECORD_BITS || two >> RECORD_BITS)
                abort();
        return 0;
    }
    if (message.type != MessageType::INPUTS)
        return 0;
    Lockstep lockstep;
    for (int i = 0; i < 20; i++)
        lockstep.push_local((uint16_t)i);
    lockstep.local_checksum(1, 0x1234);
    if (lockstep.receive(message.inputs))
        lockstep.outgoing();
    if (lockstep.remote_steps() > lockstep.window_end())
        abort();   // a record beyond the window was kept
    return 0;
}
