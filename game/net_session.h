// A game of two machines as main sees it: reaching the other game before the menu
// (with the waiting screen), the joiner waiting for the host's choice, the end of
// the game on both machines, and the one line a player reads when it goes wrong.
#ifndef GAME_NET_SESSION_H
#define GAME_NET_SESSION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/options.h"
#include "input/net_source.h"
#include "net/net_play.h"
#include "stage/estagio.h"

// A step held this long (real ms) shows the waiting banner.
const long BANNER_AFTER_MS = 150;

// Real milliseconds on the monotonic clock.
long real_ms(void);

// A step that stands still waiting for the network: after BANNER_AFTER_MS, a banner
// of words across the frame says so, once a wait. Shared by the players' games and
// the spectator's.
class StillStep {
public:
    explicit StillStep(std::function<long()> clock_ms) : clock_ms_(std::move(clock_ms)) {}
    // The step waits now; true once the banner (words) is shown.
    bool waits(const char *words);
    // The step ran: real ms it had waited (0 when it had not).
    long ran(void);

private:
    std::function<long()> clock_ms_;
    long held_since_ = -1;   // when the step began to wait, -1: not held
    bool banner_shown_ = false;
};

// The game around the network's steps: the state's checksum at each stage tick goes
// to the other game; a step held BANNER_AFTER_MS shows the waiting banner over the
// frame, and from then on Escape (pressed then or during the wait) ends the game at
// once. Within a briefer wait (a link's jitter) Escape travels with the records like
// any key, so that both machines end at the same step. Made by main for the NetSource
// of a game of two machines; clock_ms is the real clock, a stand-in in tests.
class NetStepScreen : public NetStepWatcher {
public:
    explicit NetStepScreen(NetPlay *net, std::function<long()> clock_ms = real_ms)
        : net_(net), still_(std::move(clock_ms)) {}
    void asked(long t) override;
    void held(long t, bool escape) override;
    void ran(long t) override;
    // Real ms the steps stood waiting for the other machine so far.
    long waited_ms(void) const { return waited_ms_; }

private:
    NetPlay *net_;
    StillStep still_;
    long summed_ = -1;   // the last step whose state was summed
    long waited_ms_ = 0;
};

// Hosts or joins as the options say and waits, showing the waiting screen, until
// the two games have greeted. Returns the game of two machines; or nullptr and
// *status: 0 when the player left (Escape, the close button), EXIT_NO_PEER when no
// game was joined (its line is on standard error). Called by main after the window opens.
std::unique_ptr<NetPlay> reach_other_game(const Options &options, int *status);

// The joiner, while the host's player chooses in the menu: the waiting screen until
// the host's start. Returns true with its seed; false and *status when the player
// left (0) or the host did (EXIT_PEER_GONE, its line told). Called by main.
bool wait_for_host_start(NetPlay *net, uint32_t *seed, int *status);

// Tells the end of a game of two machines (its line on standard error) and returns
// its status, EXIT_PEER_GONE or EXIT_DESYNC; -1 while both play. Tells on the way what
// the link has to say (a third player turned away). Called by main in the host's menu.
int net_end_status(NetPlay *net);

// Sleeps in short steps until the game ends on this machine or on the other, and
// returns the exit status: 0, EXIT_PEER_GONE or EXIT_DESYNC (its line told). Called
// by main in place of wait_for_quit.
int wait_for_net_quit(Estagio *stage, NetPlay *net);

// Tells the line that ends a game of two machines, or a spectator's before its game,
// on standard error, and keeps it for the window. Called here and by game/watch_session.
void tell_net_failure(const std::string &line);

// The line that ended the game of two machines (no other game joined, the other
// lost or left, the two parted; a spectator that reached no game), as told on
// standard error; "" while none. main shows it in the window too.
const std::string &net_failure(void);

// Says on standard error the input delay the two games agreed and the round trip
// measured: "input delay 160 ms (round trip 100 ms)". Called by main as the game starts.
void tell_input_delay(NetPlay *net);

// Writes the input delay in use at the top of every frame of the game (net given), or
// no more (nullptr). Called by main around the game of two machines.
void show_input_delay(NetPlay *net);

// Says on standard error how long the game stood waiting for the other machine in
// all: "the game waited 0.4 s in all for the other machine". Called by main at the end.
void tell_net_waits(const NetStepScreen &screen);

// Says on standard error how many damaged datagrams, and records from beyond the
// game's steps, were dropped, if any. Called by main at the end.
void tell_net_garbage(NetPlay *net);

#endif
