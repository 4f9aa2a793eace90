// A spectator's game as main sees it; see watch_session.h.
#include "game/watch_session.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "game/exit_status.h"
#include "game/net_screen.h"
#include "game/net_session.h"
#include "game/version.h"
#include "game/video.h"
#include "input/keyboard.h"
#include "platform/audio.h"
#include "platform/frame_size.h"
#include "platform/timers.h"
#include "render/render.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"
#include "stage/game_end.h"

// How long one look at the network waits, between two paintings of the screen.
static const int POLL_MS = 50;

void WatchScreen::asked(uint32_t step, uint32_t confirmed, bool gone)
{
    step_ = step;
    if (escape_down())
        request_end(EndCause::CLOSED);   // this spectator leaves; the players play on
    if (gone && step >= confirmed)
        request_end(EndCause::PEER_LOST);   // the host has nothing more to give
    bool held = !gone && confirmed < step + PLAY_BEHIND_STEPS;
    if (held && playing_)
        still_.waits(PLAYERS_WAITED_TEXT);   // nothing new from the players' game
    else if (!held)
        still_.ran();
    playing_ = playing_ || !held;   // the wait for the first steps is no standing still
    if (!catching_ && confirmed > step + PLAY_BEHIND_STEPS + CATCH_UP_STEPS)
        catch_up(true);
    else if (catching_ && confirmed <= step + PLAY_BEHIND_STEPS + CAUGHT_UP_STEPS)
        catch_up(false);
}

// Starts or ends a catch-up: the pace, the pictures (drawn into a picture of one
// pixel, which clips them away, and not shown), the sound.
void WatchScreen::catch_up(bool on)
{
    catching_ = on;
    sched_set_speed(on ? CATCH_UP_SPEED : 1);
    frames_shown = !on;
    if (on) {
        was_muted_ = audio_muted();
        set_muted(true);
        caught_from_ms_ = real_ms();
    } else {
        set_muted(was_muted_);
        catch_up_ms_ += real_ms() - caught_from_ms_;
        fprintf(stderr, "quebrapau: caught up with the players in %.2f s (%u steps)\n", catch_up_ms_ / 1000.0, step_);
    }
    Estagio *stage = current_stage;
    if (!stage)
        return;
    if (on && !hidden_) {
        hidden_ = stage->buffer;
        stage->buffer = create_bitmap(1, 1);
    } else if (!on && hidden_) {
        destroy_bitmap(stage->buffer);
        stage->buffer = hidden_;
        hidden_ = nullptr;
    }
}

// The spectator's link to the host; nullptr (and its line told) when it cannot be opened.
static std::unique_ptr<NetLink> open_watch_link(const Options &options)
{
    std::string error;
    std::unique_ptr<NetLink> link = NetLink::watch(options.join_host, options.port, game_version(), &error);
    if (!link)
        tell_net_failure(error);
    return link;
}

// True when the spectator asks to leave: Escape or the close button.
static bool spectator_leaves(void)
{
    return escape_down() || close_requested;
}

std::unique_ptr<WatchPlay> reach_watched_game(const Options &options, uint32_t *seed, int *status)
{
    *status = EXIT_NO_PEER;
    std::unique_ptr<NetLink> link = open_watch_link(options);
    BITMAP *picture = link ? create_bitmap(FRAME_W, FRAME_H) : nullptr;
    if (!picture)
        return nullptr;
    std::string line = "assistindo a " + options.join_host + ":" + std::to_string(options.port);
    LinkState state = LinkState::WAITING;
    while (state == LinkState::WAITING && !spectator_leaves()) {
        show_waiting_screen(picture, line.c_str());
        state = link->poll(POLL_MS);
    }
    std::unique_ptr<WatchPlay> watch;
    if (state == LinkState::READY)
        watch = std::make_unique<WatchPlay>(std::move(link));
    std::string why;
    while (watch && !watch->started(seed) && !watch->gone(&why) && !spectator_leaves()) {
        show_waiting_screen(picture, "o jogo ainda nao comecou");
        sched_rest(POLL_MS);
    }
    destroy_bitmap(picture);
    if (watch && watch->started(seed))
        return watch;
    if (spectator_leaves()) {
        *status = 0;
    } else if (watch) {
        watch->gone(&why);
        tell_net_failure(why);
        *status = EXIT_PEER_GONE;
    } else {
        tell_net_failure(link->reason());
    }
    return nullptr;
}

int watch_end_status(WatchPlay *watch, int status)
{
    std::string line;
    while (watch->next_notice(&line))
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
    bool gone = watch->gone(&line);
    if (watch->dropped()) {
        tell_net_failure(line);
        return EXIT_WATCH_DROPPED;
    }
    if (gone && status == EXIT_PEER_GONE)
        tell_net_failure(line);
    return status;
}
