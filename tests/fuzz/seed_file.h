// Writing one seed of a fuzz target's corpus, shared by the seed makers.
#ifndef FUZZ_SEED_FILE_H
#define FUZZ_SEED_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes bytes into dir/name; false on failure.
inline bool write_bytes(const std::string &dir, const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen((dir + "/" + name).c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f)
        ok = fclose(f) == 0 && ok;
    return ok;
}

#endif
