// A game of two machines as main sees it; see net_session.h.
#include "game/net_session.h"

#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "game/exit_status.h"
#include "game/host_router.h"
#include "game/net_screen.h"
#include "game/session.h"
#include "game/version.h"
#include "game/video.h"
#include "input/keyboard.h"
#include "net/addresses.h"
#include "platform/frame_size.h"
#include "platform/present.h"
#include "platform/timers.h"
#include "render/render.h"
#include "stage/game_end.h"
#include "stage/state_checksum.h"

// How long one look at the network waits, between two paintings of the screen.
static const int POLL_MS = 50;
// main's wait in a game of two machines: short, so the other's end is seen at once.
static const int WAIT_MS = 20;

// One stage tick in logical milliseconds.
static const long STAGE_TICK_MS = 100;

// The line that ended the game of two machines, once told.
static std::string failure_told;

void tell_net_failure(const std::string &line)
{
    fprintf(stderr, "quebrapau: %s\n", line.c_str());
    failure_told = line;
}

const std::string &net_failure(void)
{
    return failure_told;
}

long real_ms(void)
{
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void NetStepScreen::asked(long t)
{
    if (t % STAGE_TICK_MS == 0 && t != summed_ && current_stage) {
        net_->checksum((uint32_t)(t / STAGE_TICK_MS), state_checksum(current_stage));
        summed_ = t;
    }
}

bool StillStep::waits(const char *words)
{
    if (held_since_ < 0)
        held_since_ = clock_ms_();
    if (!banner_shown_ && clock_ms_() - held_since_ >= BANNER_AFTER_MS && current_stage) {
        draw_waiting_banner(current_stage->buffer, words);
        present(current_stage->buffer);
        banner_shown_ = true;
    }
    return banner_shown_;
}

long StillStep::ran(void)
{
    long waited = held_since_ >= 0 ? clock_ms_() - held_since_ : 0;
    held_since_ = -1;
    banner_shown_ = false;
    return waited;
}

void NetStepScreen::held(long, bool escape)
{
    if (still_.waits(WAITING_TEXT) && escape)
        request_end(EndCause::ESCAPE);
}

void NetStepScreen::ran(long)
{
    waited_ms_ += still_.ran();
}

// The link the options ask for; nullptr (and its line told) when it cannot be opened.
static std::unique_ptr<NetLink> open_link(const Options &options)
{
    std::string error;
    std::unique_ptr<NetLink> link =
        options.net == NetRole::HOST ? NetLink::host(options.port, game_version(), &error)
                                     : NetLink::join(options.join_host, options.port, game_version(), &error);
    if (!link)
        tell_net_failure(error);
    return link;
}

// Tells the player, on standard error, every line the link has for them now.
static void tell_notices(NetLink *link)
{
    std::string line;
    while (link->next_notice(&line))
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
}

// True when the player asks to leave: Escape or the close button.
static bool player_leaves(void)
{
    return escape_down() || close_requested;
}

std::unique_ptr<NetPlay> reach_other_game(const Options &options, int *status)
{
    *status = EXIT_NO_PEER;
    std::unique_ptr<NetLink> link = open_link(options);
    BITMAP *picture = link ? create_bitmap(FRAME_W, FRAME_H) : nullptr;
    if (!picture)
        return nullptr;
    std::string line = options.net == NetRole::HOST
                           ? "na porta " + std::to_string(link->port())
                           : "conectando a " + options.join_host + ":" + std::to_string(options.port);
    std::vector<std::string> addresses;
    if (options.net == NetRole::HOST) {
        for (const std::string &a : machine_addresses())
            addresses.push_back(a + ":" + std::to_string(link->port()));
        open_router_port(link->port());
    }
    LinkState state = LinkState::WAITING;
    while (state == LinkState::WAITING && !player_leaves()) {
        show_waiting_screen(picture, line.c_str(), addresses, router_lines());
        state = link->poll(POLL_MS);
        tell_notices(link.get());
    }
    destroy_bitmap(picture);
    if (state == LinkState::READY)
        return std::make_unique<NetPlay>(std::move(link));
    if (state == LinkState::WAITING)
        *status = 0;
    else
        tell_net_failure(link->reason());
    return nullptr;
}

int net_end_status(NetPlay *net)
{
    std::string line;
    while (net->next_notice(&line))
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
    NetEnd end = net->ended(&line);
    if (end == NetEnd::NONE)
        return -1;
    tell_net_failure(line);
    return end == NetEnd::DESYNC ? EXIT_DESYNC : EXIT_PEER_GONE;
}

bool wait_for_host_start(NetPlay *net, uint32_t *seed, int *status)
{
    BITMAP *picture = create_bitmap(FRAME_W, FRAME_H);
    *status = -1;
    while (!net->started(seed) && *status < 0) {
        if (player_leaves()) {
            *status = 0;
            break;
        }
        if (picture)
            show_waiting_screen(picture, "o outro jogador escolhe no menu");
        *status = net_end_status(net);
        sched_rest(POLL_MS);
    }
    if (picture)
        destroy_bitmap(picture);
    return *status < 0;
}

int wait_for_net_quit(Estagio *stage, NetPlay *net)
{
    while (!stage_ended(stage) && !close_requested && end_requested() == EndCause::NONE) {
        int status = net_end_status(net);
        if (status >= 0) {
            request_end(status == EXIT_DESYNC ? EndCause::DESYNC : EndCause::PEER_LOST);
            return status;
        }
        sched_rest(WAIT_MS);
        flush_session();
    }
    return 0;
}

void tell_input_delay(NetPlay *net)
{
    fprintf(stderr, "quebrapau: input delay %d ms (round trip %u ms)\n", net->delay_steps() * 10,
            (unsigned)net->round_trip_ms());
}

// The game of two machines whose delay the frames show.
static NetPlay *delay_shown_of = nullptr;

// The note of the delay over a frame being composed.
static void delay_overlay(BITMAP *frame)
{
    if (delay_shown_of)
        draw_delay_note(frame, delay_shown_of->delay_steps() * 10);
}

void show_input_delay(NetPlay *net)
{
    delay_shown_of = net;
    frame_overlay = net ? delay_overlay : nullptr;
}

void tell_net_waits(const NetStepScreen &screen)
{
    fprintf(stderr, "quebrapau: the game waited %ld.%ld s in all for the other machine\n", screen.waited_ms() / 1000,
            screen.waited_ms() % 1000 / 100);
}

void tell_net_garbage(NetPlay *net)
{
    long garbage = net->garbage();
    if (garbage > 0)
        fprintf(stderr, "quebrapau: %ld damaged or out-of-place network messages were dropped\n", garbage);
    long records = net->records_dropped();
    if (records > 0)
        fprintf(stderr, "quebrapau: %ld records from beyond the game's steps were dropped\n", records);
}
