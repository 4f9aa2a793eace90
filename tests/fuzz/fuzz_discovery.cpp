// Fuzz target: any bytes as a datagram a finding game receives, through the answer
// reader and into its list of games; the same bytes as an ask at a host; and as a
// flood of answers from the addresses and ports they name.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/discovery.h"

// True for what a read name or version may hold: a name's characters, or '?' for another.
static bool shown_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '+' || c == '~' || c == '?';
}

// Notes answers from the hosts and ports the bytes name, as a flood would: the list
// stays within its bounds, in all and for each address.
static void flood_list(const uint8_t *data, size_t size, const Answer &answer)
{
    std::vector<FoundGame> found;
    for (size_t i = 0; i + 2 < size; i += 3) {
        note_answer(&found, data[i] & 0x3f, data[i + 1], answer, (uint32_t)(i * 10 + data[i + 2]));
        size_t same = 0;
        for (const FoundGame &g : found)
            same += g.host == found.back().host;
        if (found.size() > FOUND_KEPT || same > FOUND_PER_HOST)
            abort();
    }
}

// The reader accepts only what the writer writes, its names and version made of a
// name's characters: an answer read back is read again the same, and its fields are
// bounded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (is_ask(data, size) && size != ASK_BYTES)
        abort();
    Answer answer;
    flood_list(data, size, {"1.0.0", "x", true});
    if (!read_answer(data, size, &answer))
        return 0;
    std::vector<uint8_t> again = answer_bytes(answer);
    Answer twice;
    if (!read_answer(again.data(), again.size(), &twice) || twice.version != answer.version ||
        twice.machine != answer.machine || twice.room != answer.room)
        abort();
    for (const std::string *field : {&answer.version, &answer.machine})
        for (char c : *field)
            if (!shown_character(c) || field->size() >= MACHINE_NAME_BYTES)
                abort();
    std::vector<FoundGame> found;
    note_answer(&found, 1, 2, answer, 10);
    note_answer(&found, 1, 2, answer, 20);
    forget_silent(&found, 20 + FORGET_FOUND_MS);
    if (found.size() != 1)
        abort();
    return 0;
}
