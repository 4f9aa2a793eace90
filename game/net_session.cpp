// Reaching the other game; see net_session.h.
#include "game/net_session.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "game/exit_status.h"
#include "game/net_screen.h"
#include "game/video.h"
#include "input/keyboard.h"
#include "platform/frame_size.h"

#ifndef QUEBRAPAU_VERSION
#define QUEBRAPAU_VERSION "unknown"
#endif

// How long one look at the network waits, between two paintings of the screen.
static const int POLL_MS = 50;

// The link the options ask for; nullptr (and its line told) when it cannot be opened.
static std::unique_ptr<NetLink> open_link(const Options &options)
{
    std::string error;
    std::unique_ptr<NetLink> link =
        options.net == NetRole::HOST ? NetLink::host(options.port, QUEBRAPAU_VERSION, &error)
                                     : NetLink::join(options.join_host, options.port, QUEBRAPAU_VERSION, &error);
    if (!link)
        fprintf(stderr, "quebrapau: %s\n", error.c_str());
    return link;
}

void tell_link_notices(NetLink *link)
{
    std::string line;
    while (link->next_notice(&line))
        fprintf(stderr, "quebrapau: %s\n", line.c_str());
}

std::unique_ptr<NetLink> reach_other_game(const Options &options, int *status)
{
    *status = EXIT_NO_PEER;
    std::unique_ptr<NetLink> link = open_link(options);
    BITMAP *picture = link ? create_bitmap(FRAME_W, FRAME_H) : nullptr;
    if (!picture)
        return nullptr;
    std::string line = options.net == NetRole::HOST
                           ? "na porta " + std::to_string(link->port())
                           : "conectando a " + options.join_host + ":" + std::to_string(options.port);
    LinkState state = LinkState::WAITING;
    while (state == LinkState::WAITING && !escape_down() && !close_requested) {
        show_waiting_screen(picture, line.c_str());
        state = link->poll(POLL_MS);
        tell_link_notices(link.get());
    }
    destroy_bitmap(picture);
    if (state == LinkState::READY)
        return link;
    if (state == LinkState::WAITING)
        *status = 0;
    else
        fprintf(stderr, "quebrapau: %s\n", link->reason().c_str());
    return nullptr;
}
