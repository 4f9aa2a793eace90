// The other machine as a source of the players' input; see net_source.h.
#include "input/net_source.h"

#include <chrono>

#include "game/net_screen.h"
#include "input/keyboard.h"
#include "input/player_input.h"
#include "platform/present.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/state_checksum.h"

// One input step, and one stage tick, in logical milliseconds.
static const long STEP_MS = 10;
static const long STAGE_TICK_MS = 100;
// A step held this long shows the waiting banner.
static const long BANNER_AFTER_MS = 150;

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

// Real milliseconds on the monotonic clock.
static long real_ms(void)
{
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool NetSource::ready(long t)
{
    uint32_t step = (uint32_t)(t / STEP_MS);
    escape_asked_ = escape_asked_ || escape_down();   // a tap during a wait is not lost
    if (sampled_ <= step + INPUT_DELAY_STEPS) {
        InputFrame live = live_input_frame();
        live.escape = escape_asked_;
        uint16_t record = local_record(live);
        for (; sampled_ <= step + INPUT_DELAY_STEPS; sampled_++)
            net_->push_local(record);
    }
    if (t % STAGE_TICK_MS == 0 && t != summed_ && current_stage) {
        net_->checksum((uint32_t)(t / STAGE_TICK_MS), state_checksum(current_stage));
        summed_ = t;
    }
    if (net_->step(step, &local_, &remote_)) {
        held_since_ = -1;
        banner_shown_ = false;
        return true;
    }
    if (held_since_ < 0)
        held_since_ = real_ms();
    if (!banner_shown_ && real_ms() - held_since_ >= BANNER_AFTER_MS && current_stage) {
        draw_waiting_banner(current_stage->buffer);
        present(current_stage->buffer);
        banner_shown_ = true;
    }
    // Once the wait shows, Escape ends this game at once. Within a brief wait (the
    // jitter of a link) it travels with the records like any key, so that both
    // machines end at the same step.
    if (banner_shown_ && escape_asked_)
        request_end(EndCause::ESCAPE);
    return false;
}

InputFrame NetSource::frame(long)
{
    return host_ ? joined_frame(local_, remote_) : joined_frame(remote_, local_);
}
