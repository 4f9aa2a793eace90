// A made-up player pair as an input source: both players walk, run, jump and
// strike in repeating patterns, Pause is pressed and released, Caps Lock skips a
// stage once. Each frame is a function of its step's time alone.
#ifndef TESTS_SUPPORT_SCRIPTED_INPUT_H
#define TESTS_SUPPORT_SCRIPTED_INPUT_H

#include "input/input_source.h"

class ScriptedInput : public InputSource {
public:
    bool ready(long) override { return true; }
    InputFrame frame(long t) override
    {
        InputFrame f = empty_frame();
        HeldActions &one = f.players[0], &two = f.players[1];
        one.right = t % 4000 < 1500;
        one.left = t % 4000 >= 2500 && t % 4000 < 3000;
        one.run = t % 8000 < 800;
        one.attack = (t / 300) % 5 == 0;
        one.jump = (t / 1000) % 7 == 3 && t % 1000 < 100;
        two.left = t % 3000 < 1000;
        two.down = t % 5000 < 400;
        two.up = t % 5000 >= 2500 && t % 5000 < 2900;
        two.attack = (t / 400) % 3 == 1;
        f.pause = t >= 6000 && t < 6600;         // pressed at 6 s, pressed again at 6.6 s
        f.caps_lock = t >= 20000 && t < 20050;   // one skip to the second stage
        return f;
    }
};

#endif
