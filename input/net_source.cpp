// The other machine as a source of the players' input; see net_source.h.
#include "input/net_source.h"

#include "input/keyboard.h"
#include "input/player_input.h"

// One input step in logical milliseconds.
static const long STEP_MS = 10;

// The bits of a record: player one's seven actions, then the game's own keys.
enum RecordBit { UP,
                 DOWN,
                 RIGHT,
                 LEFT,
                 RUN,
                 JUMP,
                 ATTACK,
                 PAUSE,
                 CAPS,
                 ESCAPE,
                 START };

uint16_t local_record(const InputFrame &f)
{
    const HeldActions &a = f.players[0];
    const bool bits[] = {a.up, a.down, a.right, a.left, a.run, a.jump, a.attack,
                         f.pause, f.caps_lock, f.escape, f.pad_start[0]};
    uint16_t record = 0;
    for (int i = 0; i < (int)(sizeof bits / sizeof bits[0]); i++)
        record |= (uint16_t)(bits[i] ? 1u << i : 0u);
    return record;
}

// The actions of a record.
static HeldActions actions_of(uint16_t r)
{
    auto on = [r](int bit) { return (r >> bit & 1) != 0; };
    return {on(UP), on(DOWN), on(RIGHT), on(LEFT), on(RUN), on(JUMP), on(ATTACK)};
}

InputFrame joined_frame(uint16_t host, uint16_t joiner)
{
    InputFrame f = empty_frame();
    f.players[0] = actions_of(host);
    f.players[1] = actions_of(joiner);
    f.pause = ((host ^ joiner) >> PAUSE & 1) != 0;   // either latch turning over turns this over
    f.caps_lock = ((host | joiner) >> CAPS & 1) != 0;
    f.escape = ((host | joiner) >> ESCAPE & 1) != 0;
    f.pad_start[0] = (host >> START & 1) != 0;
    f.pad_start[1] = (joiner >> START & 1) != 0;
    return f;
}

// A press seen while a step waits is kept in this many records from the wait's end:
// every reader of the keys that looks once a character update (100 ms) sees it
// exactly once, on both machines.
static const int PRESS_KEPT_STEPS = 10;
// The keys a wait keeps: the actions, Caps Lock and a pad's Start. (Pause is a latch
// the game reads as it stands; Escape is kept for good.)
static const uint16_t KEPT_BITS = ((1u << PAUSE) - 1) | 1u << CAPS | 1u << START;

uint16_t NetSource::with_kept_presses(uint16_t live)
{
    for (int bit = 0; bit < RECORD_BITS; bit++)
        if (seen_waiting_ >> bit & 1)
            kept_[bit] = PRESS_KEPT_STEPS;
    seen_waiting_ = 0;
    uint16_t record = live;
    for (int bit = 0; bit < RECORD_BITS; bit++)
        if (kept_[bit] > 0) {
            record |= (uint16_t)(1u << bit);
            kept_[bit]--;
        }
    return record;
}

bool NetSource::ready(long t)
{
    uint32_t step = (uint32_t)(t / STEP_MS);
    escape_asked_ = escape_asked_ || escape_down();   // a tap during a wait is not lost
    InputFrame live = live_input_frame();
    live.escape = escape_asked_;
    uint16_t now = local_record(live);
    uint32_t until = net_->sample_until(step);
    if (sampled_ >= until)
        seen_waiting_ |= now & KEPT_BITS;   // no record sampled now: a press now is kept for the next
    for (; sampled_ < until; sampled_++)
        net_->push_local(with_kept_presses(now));
    if (watcher_)
        watcher_->asked(t);
    bool both = net_->step(step, &local_, &remote_);
    if (watcher_ && both)
        watcher_->ran(t);
    else if (watcher_)
        watcher_->held(t, escape_asked_);
    return both;
}

InputFrame NetSource::frame(long)
{
    return host_ ? joined_frame(local_, remote_) : joined_frame(remote_, local_);
}
