// Fuzz target: any bytes as a datagram a finding game receives, through the answer
// reader and into its list of games; and the same bytes as an ask at a host.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/discovery.h"

// The reader accepts only what the writer writes: an answer read back is its own
// bytes, and its fields are printable and bounded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (is_ask(data, size) && size != ASK_BYTES)
        abort();
    Answer answer;
    if (!read_answer(data, size, &answer))
        return 0;
    std::vector<uint8_t> again = answer_bytes(answer);
    if (again.size() != size || memcmp(again.data(), data, size) != 0)
        abort();
    for (const std::string *field : {&answer.version, &answer.machine})
        for (char c : *field)
            if (c < 0x20 || c > 0x7e || field->size() >= MACHINE_NAME_BYTES)
                abort();
    std::vector<FoundGame> found;
    note_answer(&found, 1, 2, answer, 10);
    note_answer(&found, 1, 2, answer, 20);
    forget_silent(&found, 20 + FORGET_FOUND_MS);
    if (found.size() != 1)
        abort();
    return 0;
}
