// The network screen (N on any menu picture): "JOGAR PELA REDE". H hosts, as --host
// does, showing the addresses a friend can type; J finds the games hosting on the
// local network (a list kept current, a game of another version greyed) beside an
// address line the player types into; no row is chosen until Up or Down moves to
// one, and Enter joins the row chosen or the typed address, as --join does, saying that this player plays player
// two; Tab watches it instead, as --watch does. Every refusal is shown in words and the player stays on the screen; Escape
// goes back a step, and from the first one to the menu. A game reached is kept for
// main, which plays it exactly as one reached from the command line.
#ifndef SCREENS_NETWORK_SCREEN_H
#define SCREENS_NETWORK_SCREEN_H

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/options.h"
#include "net/discovery.h"
#include "net/net_play.h"
#include "screens/screen_loop.h"

// What the screen is doing.
enum class NetworkMode { CHOOSE,    // H or J
                         HOSTING,   // waiting for the other game
                         FINDING,   // the list and the address line
                         JOINING }; // waiting for the host's answer

// What a key asks the screen's runner to do.
enum class NetworkAction { NONE,
                           LEAVE,   // back to the menu
                           HOST,    // start hosting
                           FIND,    // start finding
                           JOIN,    // join join_address(): the row chosen or the address typed
                           WATCH,   // watch the game at join_address() as a spectator
                           STOP };  // stop hosting, finding or joining: one step back

// The longest address line.
const size_t ADDRESS_CHARS = 40;

// Where the screen stands.
struct NetworkState {
    NetworkMode mode = NetworkMode::CHOOSE;
    uint16_t port = 0;                    // the game's port
    std::string version;                  // this game's version, to grey another's
    std::vector<std::string> addresses;   // hosting: this machine's, for a friend to type
    std::vector<std::string> router;      // hosting: what the router said (game/host_router)
    std::vector<FoundGame> games;         // finding: the games listed
    int chosen = -1;                      // the row chosen, -1 none
    bool no_network = false;              // finding: the ask could not be sent
    std::string typed;                    // the address line
    std::string joining;                  // joining: "HOST:PORT"
    std::string note;                     // a refusal or a fault, in words ("" none)
};

// One key pressed on the screen.
NetworkAction network_press(NetworkState *state, int k);

// One character typed: kept on the address line while finding (digits, letters, dots,
// a colon, a dash), up to ADDRESS_CHARS.
void network_type(NetworkState *state, int c);

// The games found have changed: the list shown takes them, the choice stays on its
// game (none when its game is gone: the player moves to a row before Enter joins it).
void network_found(NetworkState *state, const std::vector<FoundGame> &games);

// The row of a game found: the address its answer came from, its machine's name in
// brackets (a name holds no bracket, colon or blank), and what stands in its way.
std::string found_row_text(const FoundGame &game, const std::string &version);

// Where Enter joins: the typed address ("HOST" or "HOST:PORT", the game's port by
// default) or the row chosen; false and *fault in words when there is none or the
// port is no port.
bool join_address(const NetworkState &state, std::string *host, uint16_t *port, std::string *fault);

// A refusal line of the link (as standard error says it) in the screen's words.
std::string refusal_words(const std::string &line);

// Draws the whole screen for state.
void draw_network(BITMAP *buffer, const NetworkState &state);

// Runs the screen; returns when the player leaves or a game of two machines is reached.
// The menu's N.
void run_network_screen(void);

// True once the screen reached the other game: main's menu leaves at once (asked every
// pass as its other_left).
bool network_game_reached(void);

// The game of two machines the screen reached, and this game's part in it (host or
// joiner); nullptr when none. Main takes it after the menu.
std::unique_ptr<NetPlay> take_network_game(NetRole *role);

#endif
