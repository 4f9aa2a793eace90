// The host's router for the whole program: asked to forward the game's port when a
// game starts hosting (--host, H on the network screen), when the player allows it;
// the mapping taken back when hosting stops on the network screen and at every clean
// end of the program (main registers close_router_port at exit and for the signals).
// The host's screens show router_lines; standard error says each new outcome once.
#ifndef GAME_HOST_ROUTER_H
#define GAME_HOST_ROUTER_H

#include <cstdint>
#include <string>
#include <vector>

// Whether the router may be asked at all (the options' router, --no-router). Set by main.
void allow_router(bool allowed);

// Starts asking the router to forward UDP port to this machine (nothing when not allowed).
void open_router_port(uint16_t port);

// Takes the mapping back, waiting a moment for the router. Any thread, any number of times.
void close_router_port(void);

// The lines the host's screen shows of its router now (none when not asked), after
// telling on standard error the outcome it has come to, once.
std::vector<std::string> router_lines(void);

#endif
