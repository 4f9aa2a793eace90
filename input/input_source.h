// Where a game's input frames come from: the keyboard and pads of this machine, a
// replay file, or (in a network game) both machines' frames joined. The game asks
// its source once at each logical step, before that step's callbacks run.
#ifndef INPUT_INPUT_SOURCE_H
#define INPUT_INPUT_SOURCE_H

#include "input/input_frame.h"

class InputSource {
public:
    virtual ~InputSource() = default;
    // True once the frame of step t (logical ms since the game began) can be had. A
    // source that says false holds the step, and the game, until it says true.
    virtual bool ready(long t) = 0;
    // The frame of step t; asked once a step, in increasing t, after ready(t).
    virtual InputFrame frame(long t) = 0;
};

// This machine's keyboard and pads, read when the step begins.
class LiveInput : public InputSource {
public:
    bool ready(long) override { return true; }
    InputFrame frame(long) override;   // see player_input.cpp
};

#endif
