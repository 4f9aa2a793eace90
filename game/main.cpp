// Quebra-Pau: start-up, the menu, one game, and the end of the program.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/data_dir.h"
#include "game/exit_status.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/net_session.h"
#include "game/options.h"
#include "game/picture_check.h"
#include "game/video.h"
#include "platform/audio_library.h"
#include "platform/process.h"
#include "platform/timers.h"
#include "platform/trace.h"

// Where the installed game's data lies from the program's own directory. The game that
// ./play and the tests build has none: it reads the working directory.
#ifdef QUEBRAPAU_DATA_FROM_PROGRAM
static const char *const DATA_FROM_PROGRAM = QUEBRAPAU_DATA_FROM_PROGRAM;
#else
static const char *const DATA_FROM_PROGRAM = nullptr;
#endif

// Reads the command line; returns -1 to play on, or the status to exit with.
static int read_command_line(int argc, char **argv, Options *options)
{
    std::string message;
    switch (parse_options(argc, argv, options, &message)) {
    case OptionsVerdict::HELP:
        fputs(usage_text(), stdout);
        return 0;
    case OptionsVerdict::VERSION:
        fputs(version_text(), stdout);
        return 0;
    case OptionsVerdict::BAD:
        fprintf(stderr, "quebrapau: %s\n", message.c_str());
        return EXIT_BAD_OPTION;
    case OptionsVerdict::PLAY:
        break;
    }
    return -1;
}

// The game to play: the menu's choice or, on the machine that joined, the host's.
// A game of two machines is always one of two players, on the host's seed.
static int choose_game(NetPlay *net, NetRole role, int *status)
{
    uint32_t seed = 0;
    if (role == NetRole::JOIN) {
        if (!wait_for_host_start(net, &seed, status))
            return CHOICE_LEAVE;
        srand(seed);
        return CHOICE_TWO_PLAYERS;
    }
    int choice = run_menu();
    if (!net || choice == CHOICE_LEAVE)
        return choice;
    seed = (uint32_t)time(nullptr);
    srand(seed);
    net->send_start(seed);
    return CHOICE_TWO_PLAYERS;
}

// Stops the sound, then the library: the sound's own thread calls the library.
static void shut_down(void)
{
    stop_audio();
    allegro_exit();
}

int main(int argc, char **argv)
{
    process_start();
    Options options;
    int status = read_command_line(argc, argv, &options);
    if (status >= 0)
        return status;
    if (DATA_FROM_PROGRAM && !enter_data_dir(DATA_FROM_PROGRAM))
        return EXIT_BAD_PICTURE;
    trace_to_stdout();
    srand((unsigned)time(nullptr));   // a new run, new waves
    // A damaged picture is told at once, before a window opens.
    if (!check_pictures())
        exit(EXIT_BAD_PICTURE);
    if (init_video(options) != 0)
        exit(EXIT_NO_VIDEO);
    process_watch(on_close_request, EXIT_DISPLAY_LOST);
    start_audio(options.mute);
    std::unique_ptr<NetPlay> net;
    if (options.net != NetRole::NONE && !(net = reach_other_game(options, &status))) {
        shut_down();
        exit(status);
    }
    status = 0;
    int choice = choose_game(net.get(), options.net, &status);
    if (choice == CHOICE_LEAVE) {
        net.reset();   // says goodbye to the other game
        shut_down();
        exit(status);
    }
    decode_all_pictures();
    Game game(choice);
    if (net)
        status = wait_for_net_quit(game.stage, net.get());
    else
        wait_for_quit(game.stage);
    sched_stop();
    clear_keybuf();
    if (net) {
        tell_net_garbage(net.get());
        net.reset();
    }
    shut_down();
    return status;   // the players are destroyed here, player two first
}
END_OF_MAIN()
