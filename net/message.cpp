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

// Appends the body of an INPUTS message: the records as runs of equal ones (a run
// of more than MAX_RUN steps as several), the checksum only when the batch has one.
static void put_inputs(std::vector<uint8_t> &out, const InputBatch &b)
{
    put(out, b.ack, 4);
    put(out, b.first, 4);
    size_t runs_at = out.size();
    out.push_back(0);
    for (int i = 0; i < b.count;) {
        int length = 1;
        while (length < MAX_RUN && i + length < b.count && b.records[i + length] == b.records[i])
            length++;
        put(out, (uint32_t)(length - 1) << RECORD_BITS | b.records[i], 2);
        out[runs_at]++;
        i += length;
    }
    out.push_back(b.has_checksum ? 1 : 0);
    if (b.has_checksum) {
        put(out, b.tick, 4);
        put(out, b.checksum, 4);
    }
}

// Appends the body of a HISTORY message.
static void put_history(std::vector<uint8_t> &out, const HistoryBatch &b)
{
    put(out, b.seed, 4);
    out.push_back(b.assist ? 1 : 0);
    put(out, b.first, 4);
    out.push_back(b.count);
    for (int i = 0; i < b.count; i++) {
        put(out, b.runs[i].steps - 1, 2);
        put(out, b.runs[i].one, 2);
        put(out, b.runs[i].two, 2);
    }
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
        out.push_back(message.delay_steps);
        out.push_back(message.assist ? 1 : 0);
        break;
    case MessageType::INPUTS:
        put_inputs(out, message.inputs);
        break;
    case MessageType::QUIT:
        break;
    case MessageType::WATCH:
        put(out, NET_MAGIC, 4);
        put_version(out, message.version);
        break;
    case MessageType::HISTORY:
        put_history(out, message.history);
        break;
    case MessageType::WATCHED:
        put(out, message.ack, 4);
        break;
    case MessageType::DELAY:
        put(out, message.step, 4);
        out.push_back(message.delay_steps);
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

    // Reads an input delay in steps, one byte within what two games may agree.
    bool take_delay(uint8_t *steps)
    {
        uint32_t value = 0;
        if (!take(1, &value) || value < (uint32_t)MIN_DELAY_STEPS || value > (uint32_t)MAX_DELAY_STEPS)
            return false;
        *steps = (uint8_t)value;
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

    // Reads a switch, one byte of 0 (off) or 1 (on).
    bool take_switch(bool *on)
    {
        uint32_t value = 0;
        if (!take(1, &value) || value > 1)
            return false;
        *on = value == 1;
        return true;
    }

    bool finished() const { return at == size; }
};

// Reads the body of an INPUTS message: steps in range, records of RECORD_BITS bits
// in runs as the writer makes them (a run's record unlike the one before, unless
// that run is MAX_RUN steps long), MAX_RECORDS steps in all at most.
static bool read_inputs(Reader &r, InputBatch *b)
{
    uint32_t runs = 0, flag = 0, run = 0, count = 0, last_length = 0;
    if (!r.take(4, &b->ack) || !r.take(4, &b->first) || !r.take(1, &runs))
        return false;
    for (uint32_t i = 0; i < runs; i++) {
        if (!r.take(2, &run))
            return false;
        uint16_t record = (uint16_t)(run & ((1u << RECORD_BITS) - 1));
        uint32_t length = (run >> RECORD_BITS) + 1;
        if (count + length > (uint32_t)MAX_RECORDS)
            return false;
        if (count > 0 && b->records[count - 1] == record && last_length != (uint32_t)MAX_RUN)
            return false;
        for (uint32_t k = 0; k < length; k++)
            b->records[count++] = record;
        last_length = length;
    }
    b->count = (uint8_t)count;
    if (b->ack > MAX_STEP || b->first > MAX_STEP - count || !r.take(1, &flag) || flag > 1)
        return false;
    b->has_checksum = flag == 1;
    if (b->has_checksum && (!r.take(4, &b->tick) || !r.take(4, &b->checksum)))
        return false;
    return b->tick <= MAX_STEP;
}

// Reads the body of a HISTORY message: at most MAX_HISTORY_RUNS runs, records of
// RECORD_BITS bits, a run's pair unlike the one before unless that run is full,
// every step below MAX_STEP.
static bool read_history(Reader &r, HistoryBatch *b)
{
    uint32_t count = 0, steps = 0, one = 0, two = 0, total = 0;
    if (!r.take(4, &b->seed) || !r.take_switch(&b->assist) || !r.take(4, &b->first) || !r.take(1, &count) ||
        count > (uint32_t)MAX_HISTORY_RUNS)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        if (!r.take(2, &steps) || !r.take(2, &one) || !r.take(2, &two) || one >> RECORD_BITS || two >> RECORD_BITS)
            return false;
        HistoryRun run{steps + 1, (uint16_t)one, (uint16_t)two};
        const HistoryRun *before = i > 0 ? &b->runs[i - 1] : nullptr;
        if (before && before->one == run.one && before->two == run.two && before->steps != (uint32_t)MAX_HISTORY_RUN)
            return false;
        b->runs[i] = run;
        total += run.steps;   // at most 64 runs of 2^16: no overflow
    }
    b->count = (uint8_t)count;
    return b->first <= MAX_STEP - total;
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
        if (!r.take(1, &value) || value < 1 || value > 4 || !r.take_version(&m.version))
            return false;
        m.reason = (RefuseReason)value;
        break;
    case MessageType::START:
        if (!r.take(4, &m.seed) || !r.take_delay(&m.delay_steps) || !r.take_switch(&m.assist))
            return false;
        break;
    case MessageType::INPUTS:
        if (!read_inputs(r, &m.inputs))
            return false;
        break;
    case MessageType::QUIT:
        break;
    case MessageType::WATCH:
        if (!r.take(4, &value) || value != NET_MAGIC || !r.take_version(&m.version))
            return false;
        break;
    case MessageType::HISTORY:
        if (!read_history(r, &m.history))
            return false;
        break;
    case MessageType::WATCHED:
        if (!r.take(4, &m.ack) || m.ack > MAX_STEP)
            return false;
        break;
    case MessageType::DELAY:
        if (!r.take(4, &m.step) || m.step > MAX_STEP || !r.take_delay(&m.delay_steps))
            return false;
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

Message start_message(uint32_t seed, int delay_steps, bool assist)
{
    Message m;
    m.type = MessageType::START;
    m.seed = seed;
    m.delay_steps = (uint8_t)delay_steps;
    m.assist = assist;
    return m;
}

Message quit_message(void)
{
    return Message{};
}

Message watch_message(const std::string &version)
{
    Message m = hello_message(version);
    m.type = MessageType::WATCH;
    return m;
}

Message delay_message(uint32_t step, int delay_steps)
{
    Message m;
    m.type = MessageType::DELAY;
    m.step = step;
    m.delay_steps = (uint8_t)delay_steps;
    return m;
}

Message watched_message(uint32_t ack)
{
    Message m;
    m.type = MessageType::WATCHED;
    m.ack = ack;
    return m;
}
