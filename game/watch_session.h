// A spectator's game as main sees it: reaching the host (with the waiting screen),
// waiting for the players' game to begin, the pace of the catch-up, Escape that
// ends only the spectator, and the end with its one line.
#ifndef GAME_WATCH_SESSION_H
#define GAME_WATCH_SESSION_H

#include <cstdint>
#include <functional>
#include <memory>

#include "game/net_session.h"
#include "game/options.h"
#include "input/watch_source.h"
#include "net/watch_play.h"

// A spectator this far behind the players catches up: logical time runs
// CATCH_UP_SPEED times as fast (as fast as the machine runs the steps, as --verify
// does: a step costs microseconds), with no picture and no sound, until it is within
// PLAY_BEHIND_STEPS + CAUGHT_UP_STEPS of them.
const uint32_t CATCH_UP_STEPS = 100;
const uint32_t CAUGHT_UP_STEPS = 10;
const int CATCH_UP_SPEED = 100000;

// The spectator around the steps: catches up and then plays along, and ends its own
// game on Escape (as the close button does) or once the host has nothing more to give.
class WatchScreen : public WatchStepWatcher {
public:
    explicit WatchScreen(std::function<long()> clock_ms = real_ms) : still_(std::move(clock_ms)) {}
    void asked(uint32_t step, uint32_t confirmed, bool gone) override;
    // Real ms the catch-ups took; each one's end is said on standard error ("caught
    // up with the players in 1.2 s (30000 steps)").
    long catch_up_ms(void) const { return catch_up_ms_; }

private:
    void catch_up(bool on);

    bool catching_ = false;
    bool was_muted_ = false;
    long caught_from_ms_ = 0;
    long catch_up_ms_ = 0;
    uint32_t step_ = 0;   // the step asked last
    StillStep still_;     // the players' game standing still, said after a moment
    bool playing_ = false;   // a step has been ready
    struct BITMAP *hidden_ = nullptr;   // the stage's picture, put aside while catching up
};

// Joins the game at options' host as a spectator and waits, showing the waiting
// screen, until the players' game has begun. Returns it with *seed; or nullptr and
// *status: 0 when the spectator left, EXIT_NO_PEER when no game was joined,
// EXIT_PEER_GONE when the host left first (its line told). Called by main after the window opens.
std::unique_ptr<WatchPlay> reach_watched_game(const Options &options, uint32_t *seed, int *status);

// Tells how the watching ended on standard error (a message out of place, dropped, the
// players' game over), keeping the line for the window (net_failure), and returns the
// spectator's status: EXIT_WATCH_DROPPED when the host dropped it, else status.
// Called by main at the end.
int watch_end_status(WatchPlay *watch, int status);

#endif
