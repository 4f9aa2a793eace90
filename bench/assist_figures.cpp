// The assist's figures, in virtual time: the fighting bot of the tests plays a fixed
// run of seeds with the assist off and on, one and two players, and a player who does
// nothing plays them too. Prints one line a case.
// Run: build/test/bench/assist_figures [GAMES [FIRST_SEED [DAMAGE% STEP% WAIT_S]]]
// (the last three try other amounts for the assist; the game's own by default).
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/trace.h"
#include "stage/assist.h"
#include "support/bot_game.h"

// One line: the case, the games won, and the games' lengths.
static void say(const char *what, const BotGames &g)
{
    printf("%-30s won %3d of %3d (%3.0f%%), lost %3d, unended %3d; length %5.1f s on average, %5.1f to %5.1f s\n",
           what, g.won, g.played, 100.0 * g.won / g.played, g.played - g.won - g.unended, g.unended,
           g.total_ms / 1000.0 / g.played, g.shortest_ms / 1000.0, g.longest_ms / 1000.0);
    fflush(stdout);
}

int main(int argc, char **argv)
{
    int games = argc > 1 ? atoi(argv[1]) : 80;
    unsigned first = argc > 2 ? (unsigned)strtoul(argv[2], nullptr, 10) : 1000;
    if (argc > 5)
        tune_assist({atoi(argv[3]), atoi(argv[4]), atof(argv[5])});
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    screen = create_bitmap(1024, 768);
    if (games < 1 || chdir(DATA_DIR) != 0)
        return 1;
    trace_to_buffer();
    printf("seeds %u to %u\n", first, first + games - 1);
    for (int players = 1; players <= 2; players++)
        for (bool assist : {false, true}) {
            char what[64];
            snprintf(what, sizeof what, "bot, %d player%s, assist %s", players, players == 1 ? "" : "s",
                     assist ? "on" : "off");
            say(what, play_bot_games(first, games, players, assist));
        }
    for (bool assist : {false, true})
        say(assist ? "idle, 1 player, assist on" : "idle, 1 player, assist off", play_bot_games(first, games, 1, assist, true));
    return 0;
}
