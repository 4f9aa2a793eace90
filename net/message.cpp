// The network messages as bytes; see message.h.
#include "net/message.h"

#include <cstring>

// Appends value as n little-endian bytes.
static void put(std::vector<uint8_t> &out, uint32_t value, int n)
{
    for (int i = 0; i < n; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

// Appends a version as VERSION_BYTES bytes, NUL-padded.
static void put_version(std::vector<uint8_t> &out, const std::string &version)
{
    for (int i = 0; i < VERSION_BYTES; i++)
        out.push_back(i < (int)version.size() ? (uint8_t)version[i] : 0);
}

std::vector<uint8_t> write_message(const Message &message)
{
    std::vector<uint8_t> out;
    out.push_back((uint8_t)message.type);
    switch (message.type) {
    case MessageType::HELLO:
        put(out, NET_MAGIC, 4);
        put_version(out, message.version);
        break;
    case MessageType::REFUSE:
        out.push_back((uint8_t)message.reason);
        put_version(out, message.version);
        break;
    case MessageType::START:
        put(out, message.seed, 4);
        break;
    case MessageType::INPUTS: {
        const InputBatch &b = message.inputs;
        put(out, b.ack, 4);
        put(out, b.first, 4);
        out.push_back(b.count);
        for (int i = 0; i < b.count; i++)
            put(out, b.records[i], 2);
        out.push_back(b.has_checksum ? 1 : 0);
        put(out, b.has_checksum ? b.tick : 0, 4);
        put(out, b.has_checksum ? b.checksum : 0, 4);
        break;
    }
    case MessageType::QUIT:
        break;
    }
    return out;
}

// A cursor over one datagram: every read checks that the bytes are there.
struct Reader {
    const uint8_t *data;
    size_t size;
    size_t at;

    // Reads n little-endian bytes into *value; false past the end.
    bool take(int n, uint32_t *value)
    {
        if (size - at < (size_t)n)
            return false;
        *value = 0;
        for (int i = 0; i < n; i++)
            *value |= (uint32_t)data[at + i] << (8 * i);
        at += n;
        return true;
    }

    // Reads a version field: printable text, then only NULs.
    bool take_version(std::string *version)
    {
        if (size - at < (size_t)VERSION_BYTES)
            return false;
        const char *text = (const char *)data + at;
        size_t length = strnlen(text, VERSION_BYTES);
        for (size_t i = 0; i < (size_t)VERSION_BYTES; i++) {
            unsigned char c = (unsigned char)text[i];
            if (i < length ? (c < 0x20 || c > 0x7e) : c != 0)
                return false;
        }
        version->assign(text, length);
        at += VERSION_BYTES;
        return true;
    }

    bool finished() const { return at == size; }
};

// Reads the body of an INPUTS message: steps in range, records of RECORD_BITS bits.
static bool read_inputs(Reader &r, InputBatch *b)
{
    uint32_t count = 0, flag = 0, record = 0;
    if (!r.take(4, &b->ack) || !r.take(4, &b->first) || !r.take(1, &count))
        return false;
    if (b->ack > MAX_STEP || count > (uint32_t)MAX_RECORDS || b->first > MAX_STEP - count)
        return false;
    b->count = (uint8_t)count;
    for (uint32_t i = 0; i < count; i++) {
        if (!r.take(2, &record) || record >> RECORD_BITS)
            return false;
        b->records[i] = (uint16_t)record;
    }
    if (!r.take(1, &flag) || flag > 1 || !r.take(4, &b->tick) || !r.take(4, &b->checksum))
        return false;
    b->has_checksum = flag == 1;
    return b->tick <= MAX_STEP && (b->has_checksum || (b->tick == 0 && b->checksum == 0));
}

bool read_message(const uint8_t *data, size_t size, Message *message)
{
    Reader r{data, size, 0};
    uint32_t type = 0, value = 0;
    Message m;
    if (!r.take(1, &type))
        return false;
    m.type = (MessageType)type;
    switch (m.type) {
    case MessageType::HELLO:
        if (!r.take(4, &value) || value != NET_MAGIC || !r.take_version(&m.version))
            return false;
        break;
    case MessageType::REFUSE:
        if (!r.take(1, &value) || value < 1 || value > 3 || !r.take_version(&m.version))
            return false;
        m.reason = (RefuseReason)value;
        break;
    case MessageType::START:
        if (!r.take(4, &m.seed))
            return false;
        break;
    case MessageType::INPUTS:
        if (!read_inputs(r, &m.inputs))
            return false;
        break;
    case MessageType::QUIT:
        break;
    default:
        return false;
    }
    if (!r.finished())
        return false;
    *message = m;
    return true;
}

Message hello_message(const std::string &version)
{
    Message m;
    m.type = MessageType::HELLO;
    m.version = version.substr(0, VERSION_BYTES);
    return m;
}

Message refuse_message(RefuseReason reason, const std::string &version)
{
    Message m = hello_message(version);
    m.type = MessageType::REFUSE;
    m.reason = reason;
    return m;
}

Message start_message(uint32_t seed)
{
    Message m;
    m.type = MessageType::START;
    m.seed = seed;
    return m;
}

Message quit_message(void)
{
    return Message{};
}
