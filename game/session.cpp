// A game's steps: its input, recording and checks; see session.h.
#include "game/session.h"

#include <allegro.h>

#include <algorithm>

#include "game/mute_key.h"
#include "game/version.h"
#include "game/video.h"
#include "input/player_input.h"
#include "input/recorder.h"
#include "platform/step_output.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/assist.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/game_random.h"

namespace {

// A check of the trace every this many logical milliseconds.
const long CHECK_EVERY_MS = REPLAY_CHECK_MS;

// What the steps of one game share. Written by main before the first step and
// after the last; between them only the timer thread touches it.
struct Session {
    SessionSetup setup;
    long origin;          // the logical time at which the game began
    long next_check;      // time (since the origin) of the next check
    size_t checks_seen;   // checks compared so far
    InputFrame frame;     // the frame of the step under way
    long last_step;       // the latest step run whole, and the trace's checksum after it
    unsigned last_sum;
    bool ended;            // the end is known
    bool over;             // a replay: nothing more is run
    std::string parting;   // a replay: where it parted from its recording
    std::string how;
    long length;
    bool viewer_keys;
    int viewer_pause_last;
    bool viewer_paused;
    bool viewer_tab_last;
    bool viewer_left;   // Escape ended the replay in the window
    int speed;
} session;

// How the game ended, once a callback set its quit flag: the cause it asked, or
// (a stage whose flag was set by hand, in a test) what the stage shows.
const char *ending_of(const Estagio *stage)
{
    EndCause cause = end_requested();
    if (cause != EndCause::NONE)
        return end_word(cause);
    if (stage->stage_number >= 2)
        return "victory";
    bool one = stage->p1_slot >= 0, two = stage->players == 2 && stage->p2_slot >= 0;
    return one || two ? "escape" : "game-over";
}

// A replay stops here: where it parted (when it did), and nothing more runs.
void stop_replay(const std::string &parting)
{
    if (session.parting.empty())
        session.parting = parting;
    session.over = true;
    sched_stop();
    if (current_stage)
        end_stage(current_stage);   // main's wait ends
}

std::string seconds(long ms)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}

// The game's end at step t (since the origin), the trace summing to sum: recorded,
// or compared with the recording's.
void reach_end(long t, unsigned sum, const char *how)
{
    session.ended = true;
    session.how = how;
    session.length = t;
    if (session.setup.record) {
        if (t > session.last_step)
            record_frame(t, session.frame);   // the frame of the step that ended the game
        record_end(t, sum, how);
    }
    const Replay *against = session.setup.against;
    if (!against)
        return;
    bool same = against->end.t == t && against->end.checksum == sum && against->how == how;
    stop_replay(same ? "" : "the end differs: " + std::string(how) + " at " + seconds(t) + ", recorded " + against->how + " at " + seconds(against->end.t));
}

// The check after step t: recorded, or compared with the recording's next one.
void check(long t, unsigned sum)
{
    if (session.setup.record)
        record_check(t, sum);
    const Replay *against = session.setup.against;
    if (!against)
        return;
    size_t k = session.checks_seen++;
    if (k >= against->checks.size() || against->checks[k].t != t || against->checks[k].checksum != sum)
        stop_replay("the check at " + seconds(t) + " differs");
}

// Replay in the window: Escape leaves, Pause holds and releases, Tab changes the speed.
bool viewer_lets_step_run(void)
{
    if (!session.viewer_keys)
        return true;
    if (key[KEY_ESC]) {
        session.viewer_left = true;
        on_close_request();
    }
    int pause = key[KEY_PAUSE] != 0;
    if (pause != session.viewer_pause_last) {
        session.viewer_paused = !session.viewer_paused;
        if (viewer_pause_changed)
            viewer_pause_changed();
    }
    session.viewer_pause_last = pause;
    bool tab = key[KEY_TAB] != 0;
    if (tab && !session.viewer_tab_last) {
        session.speed = session.speed == 4 ? 1 : session.speed * 2;
        sched_set_speed(session.speed);
    }
    session.viewer_tab_last = tab;
    return !session.viewer_paused;
}

// An end asked from outside the callbacks, seen between two steps: the game ends
// after its last whole step, and main's wait ends. A replay just stops there.
void end_from_outside(EndCause cause)
{
    if (session.setup.against)
        stop_replay("");
    else
        reach_end(std::max(session.last_step, 0L), session.last_sum, end_word(cause));
    if (current_stage)
        end_stage(current_stage);
}

// Before a step: an end asked from outside ends the game here, and a replay ends
// before any step past its recorded end.
bool step_ready(long t)
{
    if (session.last_step < 0)
        session.last_sum = trace_checksum();   // the game's set-up, before its first step
    EndCause asked = end_requested();
    if (!session.ended && !session.over && asked != EndCause::NONE) {
        end_from_outside(asked);
        return false;
    }
    const Replay *against = session.setup.against;
    if (against && !session.over && t - session.origin > against->end.t) {
        if (against->cut_short)
            stop_replay("");   // the recording stops here; its caller says so
        else if (ends_from_outside(end_cause_named(against->how)))
            reach_end(std::max(session.last_step, 0L), session.last_sum, against->how.c_str());
        else
            stop_replay("the game goes on past its recorded end at " + seconds(against->end.t));
    }
    return !session.over && viewer_lets_step_run() && player_input_ready(t);
}

// Before a step's callbacks: its frame of input, and the M key, which only this
// machine hears.
void step_begins(long t)
{
    session.frame = player_input_step(t);
    poll_mute_key();
}

// After each callback: the game's own end is the callback that set its quit flag.
// Only a written step records, checks or ends (platform/step_output.h).
void callback_done(long t)
{
    if (!step_written() || session.ended || !current_stage || !stage_ended(current_stage) || ends_from_outside(end_requested()))
        return;
    reach_end(t - session.origin, trace_checksum(), ending_of(current_stage));
}

// After a step: its frame recorded, a check when one is due, and a replay's end.
// A step during which an end was asked from outside (at any moment) is not
// counted: such a game ends before it.
void step_ends(long t)
{
    if (!step_written() || session.ended || ends_from_outside(end_requested()))
        return;
    long since = t - session.origin;
    if (session.setup.record)
        record_frame(since, session.frame);
    session.last_step = since;
    session.last_sum = trace_checksum();
    if (since >= session.next_check) {
        check(since, session.last_sum);
        session.next_check = (since / CHECK_EVERY_MS + 1) * CHECK_EVERY_MS;
    }
}

}   // namespace

void begin_session(const SessionSetup &setup)
{
    session = Session();
    session.setup = setup;
    session.origin = sched_now();
    session.next_check = CHECK_EVERY_MS;
    session.last_step = -1;
    session.speed = 1;
    seed_game_random(setup.seed);
    set_assist(setup.assist);
    forget_end();
    trace_checksum_restart();
    use_input_source(setup.source, session.origin);
    if (setup.record && !start_recording(game_version(), setup.players, setup.seed, setup.assist))
        session.setup.record = false;
    StepHooks hooks = {step_ready, step_begins, callback_done, step_ends};
    sched_set_step_hooks(&hooks);
}

bool session_over(void) { return session.over; }

std::string session_parting(void) { return session.parting; }

bool viewer_left(void) { return session.viewer_left; }

void (*viewer_pause_changed)(void) = nullptr;

bool viewer_state(ViewerState *state)
{
    if (!session.viewer_keys || !session.setup.against)
        return false;
    *state = {sched_now() - session.origin, session.setup.against->end.t, session.speed, session.viewer_paused};
    return true;
}

std::string session_ending(void) { return session.how; }

long session_length(void) { return session.length; }

void end_session(void)
{
    sched_set_step_hooks(nullptr);
    if (!session.ended && session.setup.record) {
        if (session.last_step < 0)
            session.last_sum = trace_checksum();
        EndCause asked = end_requested();
        reach_end(std::max(session.last_step, 0L), session.last_sum,
                  end_word(asked != EndCause::NONE ? asked : EndCause::CLOSED));
    }
    if (session.setup.record)
        finish_recording();
    use_input_source(nullptr, 0);
}

void flush_session(void)
{
    if (session.setup.record)
        flush_recording();
}

void watch_with_viewer_keys(void)
{
    session.viewer_keys = true;
    session.viewer_pause_last = key[KEY_PAUSE] != 0;
    session.viewer_tab_last = key[KEY_TAB] != 0;
}
