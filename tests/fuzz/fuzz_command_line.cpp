// Fuzz target: any bytes as a command line (arguments apart at each zero byte) through
// the game's reading of it, and the first argument as an address a player typed on the
// network screen; what they give must be within range and their faults one line each.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/options.h"

// The arguments of the input, "quebrapau" first.
static std::vector<std::string> arguments_of(const uint8_t *data, size_t size)
{
    std::vector<std::string> args{"quebrapau"};
    std::string arg;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += (char)data[i];
        }
    }
    args.push_back(arg);
    return args;
}

// Reads the input as a command line and as a typed address, and checks what they give.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> args = arguments_of(data, size);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    Options options;
    std::string message;
    OptionsVerdict verdict = parse_options((int)argv.size(), argv.data(), &options, &message);
    if (message.find('\n') != std::string::npos || (verdict == OptionsVerdict::BAD && message.empty()))
        abort();   // a fault not told, or told in more than one line
    if (verdict == OptionsVerdict::PLAY &&
        (options.scale < MIN_SCALE || options.scale > MAX_SCALE || (options.net != NetRole::NONE && options.port == 0) ||
         (int)options.screen < 0 || (int)options.screen > (int)StartScreen::NETWORK))
        abort();   // a value out of range taken
    std::string host;
    uint16_t port = 0;
    if (read_typed_address(args[1], 24642, &host, &port) && (host.empty() || port == 0 || host.find(':') != std::string::npos))
        abort();   // an address taken without a host or a port
    return 0;
}
