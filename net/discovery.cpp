// The discovery datagram pair; see discovery.h.
#include "net/discovery.h"

#include <cstring>

const char *const DISCOVERY_GAME = "quebrapau";

static const uint8_t ASK_MAGIC[4] = {'Q', 'B', 'P', 'F'};
static const uint8_t ANSWER_MAGIC[4] = {'Q', 'B', 'P', 'A'};

// Where the fields of an answer begin.
static const size_t FORMAT_AT = 4;
static const size_t GAME_AT = FORMAT_AT + 1;
static const size_t VERSION_AT = GAME_AT + GAME_NAME_BYTES;
static const size_t MACHINE_AT = VERSION_AT + ANSWER_VERSION_BYTES;
static const size_t ROOM_AT = MACHINE_AT + MACHINE_NAME_BYTES;

// Writes text into a field of size bytes at out: printable, cut to leave a NUL.
static void put_field(uint8_t *out, size_t size, const std::string &text)
{
    memset(out, 0, size);
    for (size_t i = 0; i < text.size() && i + 1 < size; i++) {
        unsigned char c = (unsigned char)text[i];
        out[i] = c >= 0x20 && c < 0x7f ? c : '?';
    }
}

// True for the characters a machine's name or a version is made of.
static bool name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '+' || c == '~';
}

// Reads a field of size bytes: printable characters, at least one, then NULs only.
// Characters no name is made of read as '?'.
static bool get_field(const uint8_t *in, size_t size, std::string *text)
{
    size_t length = 0;
    while (length < size && in[length] != 0) {
        if (in[length] < 0x20 || in[length] >= 0x7f)
            return false;
        length++;
    }
    if (length == 0 || length == size)
        return false;
    for (size_t i = length; i < size; i++)
        if (in[i] != 0)
            return false;
    text->assign((const char *)in, length);
    for (char &c : *text)
        if (!name_character(c))
            c = '?';
    return true;
}

std::vector<uint8_t> ask_bytes(void)
{
    std::vector<uint8_t> bytes(ASK_BYTES, 0);
    memcpy(bytes.data(), ASK_MAGIC, sizeof ASK_MAGIC);
    put_field(bytes.data() + GAME_AT, GAME_NAME_BYTES, DISCOVERY_GAME);
    bytes[FORMAT_AT] = DISCOVERY_FORMAT;
    return bytes;
}

bool is_ask(const uint8_t *data, size_t size)
{
    static const std::vector<uint8_t> ask = ask_bytes();   // every datagram a host gets is looked at
    return size == ASK_BYTES && memcmp(data, ask.data(), ASK_BYTES) == 0;
}

std::vector<uint8_t> answer_bytes(const Answer &answer)
{
    std::vector<uint8_t> bytes(ANSWER_BYTES, 0);
    memcpy(bytes.data(), ANSWER_MAGIC, sizeof ANSWER_MAGIC);
    bytes[FORMAT_AT] = DISCOVERY_FORMAT;
    put_field(bytes.data() + GAME_AT, GAME_NAME_BYTES, DISCOVERY_GAME);
    put_field(bytes.data() + VERSION_AT, ANSWER_VERSION_BYTES, answer.version.empty() ? "?" : answer.version);
    put_field(bytes.data() + MACHINE_AT, MACHINE_NAME_BYTES, answer.machine.empty() ? "?" : answer.machine);
    bytes[ROOM_AT] = answer.room ? 1 : 0;
    return bytes;
}

bool read_answer(const uint8_t *data, size_t size, Answer *answer)
{
    if (size != ANSWER_BYTES || memcmp(data, ANSWER_MAGIC, sizeof ANSWER_MAGIC) != 0 ||
        data[FORMAT_AT] != DISCOVERY_FORMAT || data[ROOM_AT] > 1)
        return false;
    std::string game, version, machine;
    if (!get_field(data + GAME_AT, GAME_NAME_BYTES, &game) || game != DISCOVERY_GAME ||
        !get_field(data + VERSION_AT, ANSWER_VERSION_BYTES, &version) ||
        !get_field(data + MACHINE_AT, MACHINE_NAME_BYTES, &machine))
        return false;
    answer->version = version;
    answer->machine = machine;
    answer->room = data[ROOM_AT] == 1;
    return true;
}

bool AnswerLimit::allow(uint32_t host, uint32_t now)
{
    Asker *place = nullptr;
    for (Asker &a : askers_)
        if (a.answers > 0 && a.host == host)
            place = &a;
    if (place && now - place->since < 1000) {
        if (place->answers >= ANSWERS_PER_SECOND)
            return false;
        place->answers++;
        return true;
    }
    if (!place) {
        place = &askers_[next_];   // the oldest newcomer makes room
        next_ = (next_ + 1) % ASKERS_KEPT;
    }
    *place = {host, now, 1};
    return true;
}

// How many rows of found come from host.
static size_t rows_of(const std::vector<FoundGame> &found, uint32_t host)
{
    size_t n = 0;
    for (const FoundGame &g : found)
        n += g.host == host;
    return n;
}

// The row that gives way to a new one from host: host's own when it has its share,
// else one of the address with the most rows; of those, the one heard longest ago.
static size_t row_giving_way(const std::vector<FoundGame> &found, uint32_t host, uint32_t now)
{
    bool own = rows_of(found, host) >= FOUND_PER_HOST;
    size_t pick = 0, pick_rows = 0;
    for (size_t i = 0; i < found.size(); i++) {
        const FoundGame &g = found[i];
        if (own && g.host != host)
            continue;
        size_t rows = rows_of(found, g.host);
        bool older = now - g.heard_at > now - found[pick].heard_at;
        if (rows > pick_rows || (rows == pick_rows && older)) {
            pick = i;
            pick_rows = rows;
        }
    }
    return pick;
}

void note_answer(std::vector<FoundGame> *found, uint32_t host, uint16_t port, const Answer &answer, uint32_t now)
{
    for (FoundGame &g : *found)
        if (g.host == host && g.port == port) {
            g.answer = answer;
            g.heard_at = now;
            return;
        }
    if (found->size() >= FOUND_KEPT || rows_of(*found, host) >= FOUND_PER_HOST)
        found->erase(found->begin() + (long)row_giving_way(*found, host, now));
    found->push_back({host, port, answer, now});
}

void forget_silent(std::vector<FoundGame> *found, uint32_t now)
{
    for (size_t i = found->size(); i-- > 0;)
        if (now - (*found)[i].heard_at > FORGET_FOUND_MS)
            found->erase(found->begin() + (long)i);
}
