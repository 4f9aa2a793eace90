// Whole games in virtual time with the end-to-end tests' fighting bot at the keys
// (e2e/fight_bot), or with a player who walks in and then does nothing: how often a
// careful player wins, and how long an idle one lasts (the enemies wait beyond the
// right edge until a player comes within their sight: one who never moves is never met). The bot sees what it sees in the window, the
// characters the trace last drew, and holds its keys as long as it would there.
// Needs the library without hardware, the pictures' folder and the trace in a
// buffer (as the tests' and the benchmarks' runners set them).
#ifndef TESTS_SUPPORT_BOT_GAME_H
#define TESTS_SUPPORT_BOT_GAME_H

#include <string>

struct BotGame {
    unsigned seed;
    int players;        // 1 or 2: a bot for each player
    bool assist;        // the assist for new players
    bool idle = false;  // instead, player one walks right for 2 s, then does nothing
};

struct BotGameEnd {
    std::string how;   // "victory", "game-over", or "" when it ran past the longest game
    long length_ms;    // logical time at its end
    int enemies_fallen;
};

// The longest game played: a game still on after 10 minutes has enemies that never
// come (two blocking each other beyond the right edge, where no player reaches).
const long BOT_GAME_MOST_MS = 10L * 60 * 1000;

// Plays one game to its end in virtual time, nothing shown; the scheduler is reset after.
BotGameEnd play_bot_game(const BotGame &game);

// Games over a run of seeds from first: how many the players won, and their lengths.
struct BotGames {
    int played = 0, won = 0;
    int unended = 0;   // still on at BOT_GAME_MOST_MS (enemies that block each other for good)
    long shortest_ms = 0, longest_ms = 0, total_ms = 0;
};
BotGames play_bot_games(unsigned first_seed, int games, int players, bool assist, bool idle = false);

#endif
