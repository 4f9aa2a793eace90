// What a game of two machines shows while it waits: the screen before the other
// game is there, and the banner over a frame while the other player's inputs are late.
#ifndef GAME_NET_SCREEN_H
#define GAME_NET_SCREEN_H

#include <allegro.h>

#include <string>
#include <vector>

// The banner's words, as the player reads them.
extern const char *const WAITING_TEXT;

// Paints the waiting screen into picture (FRAME_W x FRAME_H) and presents it: the
// banner, what this game waits for (line), the addresses a friend can type (a host's,
// "10.0.0.2:24642"; none on the joiner), below them what the host's router said
// (router's lines, game/host_router) and how to leave. Called by main's wait for
// the other game.
void show_waiting_screen(BITMAP *picture, const char *line, const std::vector<std::string> &addresses = {},
                         const std::vector<std::string> &router = {});

// Draws the lines of the host's router from height y down, scale 2, centred when
// centred (else from x 60). The waiting screen's and the network screen's.
void draw_router_lines(BITMAP *picture, const std::vector<std::string> &router, int y, bool centred);

// The note of the input delay in use, as the player reads it: "ATRASO DA REDE 170 MS".
std::string delay_note(int delay_ms);

// Writes the note of the input delay at the top right of a frame, clear of the
// players' names. Called by the frame overlay of a game of two machines.
void draw_delay_note(BITMAP *frame, int delay_ms);

// The banner's words on a spectator's game that waits for the players.
extern const char *const PLAYERS_WAITED_TEXT;

// Paints the banner (words, WAITING_TEXT unless given) across the middle of a
// finished frame. Called while a step waits for the other player's inputs, or a
// spectator's for the players'.
void draw_waiting_banner(BITMAP *frame, const char *words = WAITING_TEXT);

#endif
