// What the end-to-end tests of games on several machines share: a free port, each
// game's own data home (kept when the test failed, for its replays), the one replay a
// game wrote, and the check that a replay plays again to its end.
#ifndef E2E_NET_GAMES_H
#define E2E_NET_GAMES_H

#include <string>
#include <vector>

namespace e2e {

// Why games cannot be tried in network namespaces here, for a skipped test's line: not
// root, or a namespace can be added but not entered (a chroot), or no ip tool; "" when they can.
std::string why_no_namespaces(void);

// A UDP port free on 127.0.0.1 now.
int free_udp_port(void);

// A new empty directory /tmp/quebrapau-WHAT-XXXXXX for one game's XDG_DATA_HOME; "" when none can be made.
std::string make_game_home(const std::string &what);

// Removes the games' homes, or, when the test failed, keeps them and says where.
void drop_game_homes(const std::vector<std::string> &homes, bool failed);

// The one replay a game wrote under its data home; "" when there is not exactly one.
std::string replay_of(const std::string &home);

// Expects --verify of replay to end with 0 (the game plays again to its end), within a minute.
void expect_replay_verifies(const std::string &replay);

}   // namespace e2e

#endif
