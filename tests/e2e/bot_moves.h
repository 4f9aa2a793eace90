// What a bot of the tests sees and does, with no window: points of the frame and
// keys planned ahead. The end-to-end tests send the keys to a window; the games in
// virtual time turn them into a player's record.
#pragma once

namespace e2e {

// A point of the window (or of a picture), top-left origin.
struct Point {
    int x, y;
    // True when both coordinates are the same.
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// One key pressed or let go, its time counted from the start of its plan.
struct KeyEvent {
    int at_ms;
    unsigned long keysym;   // 0: nothing, only the end of the plan
    bool down;
};

}   // namespace e2e
