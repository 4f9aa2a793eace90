// The host's door; see door.h.
#include "net/door.h"

#include <cstring>
#include <random>

#include <enet/enet.h>

static const uint8_t KNOCK_MAGIC[4] = {'Q', 'B', 'P', 'K'};
static const uint8_t COOKIE_MAGIC[4] = {'Q', 'B', 'P', 'C'};

void knock_bytes(uint8_t out[KNOCK_BYTES])
{
    // The knock is its magic then zeros to KNOCK_BYTES; is_knock rebuilds it and compares every
    // byte, so a knock with anything in its padding is not one.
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

// A 32-bit number in network order.
static uint32_t read_be32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void cookie_bytes(uint32_t cookie, uint8_t out[COOKIE_BYTES])
{
    memcpy(out, COOKIE_MAGIC, sizeof COOKIE_MAGIC);
    // The cookie goes after the magic with its highest byte first, as read_be32 reads it back:
    // 0x01020304 is written 1, 2, 3, 4.
    for (int i = 0; i < 4; i++)
        out[4 + i] = (uint8_t)(cookie >> (24 - 8 * i));
}

bool read_cookie(const uint8_t *data, size_t size, uint32_t *cookie)
{
    if (size != COOKIE_BYTES || memcmp(data, COOKIE_MAGIC, sizeof COOKIE_MAGIC) != 0)
        return false;
    *cookie = read_be32(data + 4);
    return true;
}

bool opens_connection(const uint8_t *data, size_t size)
{
    if (size < 2)
        return false;   // enet drops it itself
    // The first two bytes are enet's header word; masking off its flag and session bits leaves the
    // peer id, which is the maximum id only in an attempt to connect.
    uint16_t peer_id = (uint16_t)(data[0] << 8 | data[1]);
    peer_id &= (uint16_t) ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    return peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

bool read_attempt(const uint8_t *bytes, size_t size, uint32_t *data_field)
{
    const size_t header = sizeof(ENetProtocolHeader);
    // The size must be exactly one header and one connect command, so a datagram with anything
    // more or less is never read as an attempt.
    if (size != header + sizeof(ENetProtocolConnect) || !opens_connection(bytes, size))
        return false;
    uint16_t flags = (uint16_t)(bytes[0] << 8 | bytes[1]) & ENET_PROTOCOL_HEADER_FLAG_MASK;
    if (flags != ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)
        return false;   // no sent time, or compressed: not as enet writes an attempt
    // The command byte's high bits are flags; only the command number is compared.
    if ((bytes[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return false;
    *data_field = read_be32(bytes + size - 4);   // the connect's data is its last field
    return true;
}

// SipHash-2-4 of the two 64-bit words m0, m1 under key: a keyed hash that nobody
// without the key can predict.
static uint64_t keyed_hash(const uint64_t key[2], uint64_t m0, uint64_t m1)
{
    uint64_t v0 = key[0] ^ 0x736f6d6570736575ULL, v1 = key[1] ^ 0x646f72616e646f6dULL;
    uint64_t v2 = key[0] ^ 0x6c7967656e657261ULL, v3 = key[1] ^ 0x7465646279746573ULL;
    auto rotl = [](uint64_t x, int b) { return x << b | x >> (64 - b); };
    auto round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    for (uint64_t m : {m0, m1, (uint64_t)16 << 56}) {   // the last word: the length, 16 bytes
        v3 ^= m;
        round(), round();
        v0 ^= m;
    }
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

Door::Door()
{
    std::random_device random;
    // Each call of random_device gives an unsigned int, so two are joined for each 64-bit word of
    // the secret.
    for (uint64_t &k : key_)
        k = (uint64_t)random() << 32 | random();
}

Door::Door(uint64_t key0, uint64_t key1) : key_{key0, key1} {}

uint32_t Door::cookie_of_epoch(uint32_t host, uint16_t port, uint32_t epoch) const
{
    // The first word holds the host above the port's 16 bits and the second the epoch; only the
    // low 32 bits of the hash become the cookie.
    return (uint32_t)keyed_hash(key_, (uint64_t)host << 16 | port, epoch);
}

uint32_t Door::cookie(uint32_t host, uint16_t port, uint32_t now) const
{
    // At now 12,300 the epoch is 12,300 / 5000 = 2.
    return cookie_of_epoch(host, port, now / COOKIE_EPOCH_MS);
}

DoorVerdict Door::judge(uint32_t host, uint16_t port, const uint8_t *data, size_t size, uint32_t now) const
{
    if (is_knock(data, size))
        return DoorVerdict::KNOCK;
    // Only datagrams opening a connection are checked; every other datagram goes to enet unjudged.
    if (!opens_connection(data, size))
        return DoorVerdict::ENET;
    uint32_t carried = 0, epoch = now / COOKIE_EPOCH_MS;
    // The current and the previous epoch are both accepted: at now 12,300 the cookies of epochs 2
    // and 1 pass, so a cookie given at 9,900 still works until 15,000.
    if (read_attempt(data, size, &carried) &&
        (carried == cookie_of_epoch(host, port, epoch) || carried == cookie_of_epoch(host, port, epoch - 1)))
        return DoorVerdict::ENET;
    // Reached by a wrong cookie and also by any datagram with the connect peer id that is not
    // exactly an attempt as enet writes it.
    return DoorVerdict::DROPPED;
}

bool KnockEcho::answer(uint32_t host, uint16_t port, uint32_t now)
{
    // The hash of host and port keeps its top 8 bits, one of 256 sets, each two neighbouring
    // entries of table_.
    uint32_t set = ((host ^ port * 0x9E3779B1u) * 0x85EBCA6Bu) >> (32 - KNOCK_ECHO_SETS_BITS);
    Answered *way = &table_[set * 2], *older = way;
    for (int i = 0; i < 2; i++) {
        // A match answered less than KNOCK_REPEAT_MS ago is refused; an older match is reused in
        // place.
        if (way[i].used && way[i].host == host && way[i].port == port) {
            if (now - way[i].at < KNOCK_REPEAT_MS)
                return false;
            older = &way[i];
            break;
        }
        // Otherwise the entry replaced is a free one, or the one answered longest ago; unsigned
        // now - at keeps the ages right when enet's clock wraps.
        if (!way[i].used || now - way[i].at > now - older->at)
            older = &way[i];
    }
    *older = {host, now, port, true};
    return true;
}

void LineLimit::say(const std::string &line, uint32_t now, std::deque<std::string> *out)
{
    // Every line is counted and kept as the last, then flush decides whether it goes out now; the
    // first line ever goes out at once because said_ is still false.
    held_++;
    last_ = line;
    flush(now, out);
}

void LineLimit::flush(uint32_t now, std::deque<std::string> *out)
{
    // Said at 1000, lines at 1200 and 1500 are held; a flush at 2000 pushes one line counting 2
    // peers and quoting the one from 1500.
    if (held_ == 0 || (said_ && now - said_at_ < LINE_EVERY_MS))
        return;
    out->push_back(held_ == 1 ? last_
                              : "turned away " + std::to_string(held_) + " peers since the last line; the last: " + last_);
    said_ = true;
    said_at_ = now;
    held_ = 0;
}
