// A replay file's frames as a game's input: what the players held at each step.
#ifndef INPUT_REPLAY_SOURCE_H
#define INPUT_REPLAY_SOURCE_H

#include <cstddef>

#include "input/input_source.h"
#include "input/replay_format.h"

class ReplaySource : public InputSource {
public:
    explicit ReplaySource(const Replay &replay) : replay(replay) {}
    bool ready(long) override { return true; }
    InputFrame frame(long t) override;

private:
    const Replay &replay;
    size_t next = 0;   // the first change not yet reached
    InputFrame held = {};
};

#endif
