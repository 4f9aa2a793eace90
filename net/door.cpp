// The host's door; see door.h.
#include "net/door.h"

#include <cstring>

#include <enet/enet.h>

static const uint8_t KNOCK_MAGIC[4] = {'Q', 'B', 'P', 'K'};

void knock_bytes(uint8_t out[KNOCK_BYTES])
{
    memset(out, 0, KNOCK_BYTES);
    memcpy(out, KNOCK_MAGIC, sizeof KNOCK_MAGIC);
}

// True when data is a knock.
static bool is_knock(const uint8_t *data, size_t size)
{
    uint8_t knock[KNOCK_BYTES];
    knock_bytes(knock);
    return size == KNOCK_BYTES && memcmp(data, knock, KNOCK_BYTES) == 0;
}

bool opens_connection(const uint8_t *data, size_t size)
{
    if (size < 2)
        return false;   // enet drops it itself
    uint16_t peer_id = (uint16_t)(data[0] << 8 | data[1]);
    peer_id &= (uint16_t) ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    return peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

DoorVerdict Door::judge(uint32_t host, uint16_t port, const uint8_t *data, size_t size, uint32_t now)
{
    if (is_knock(data, size)) {
        knocks_[next_] = {host, port, now, false};
        next_ = (next_ + 1) % KNOCKS_KEPT;
        return DoorVerdict::KNOCK;
    }
    if (!opens_connection(data, size))
        return DoorVerdict::ENET;
    for (Knock &k : knocks_) {
        if (!k.used && k.host == host && k.port == port && now - k.at <= KNOCK_VALID_MS) {
            k.used = true;
            return DoorVerdict::ENET;
        }
    }
    dropped_++;
    return DoorVerdict::DROPPED;
}
