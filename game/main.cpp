// Quebra-Pau: start-up, the menu, one game, and the end of the program.
#include <allegro.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/data_dir.h"
#include "game/exit_status.h"
#include "game/game.h"
#include "game/host_router.h"
#include "game/menu.h"
#include "game/net_session.h"
#include "game/options.h"
#include "game/picture_check.h"
#include "game/replay_modes.h"
#include "game/session.h"
#include "screens/setup_keys.h"
#include "game/video.h"
#include "game/watch_session.h"
#include "input/controls_file.h"
#include "input/net_source.h"
#include "input/replay_source.h"
#include "input/watch_source.h"
#include "platform/audio_library.h"
#include "platform/process.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "platform/window_watch.h"
#include "screens/error_window.h"
#include "screens/menu_keys.h"
#include "screens/network_screen.h"
#include "screens/options_file.h"
#include "screens/options_screen.h"
#include "screens/replay_shelf.h"
#include "screens/setup_keys.h"
#include "screens/start_again.h"
#include "screens/viewer_overlay.h"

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
        if (!message.empty())
            fprintf(stderr, "quebrapau: %s\n", message.c_str());   // words ignored
        break;
    }
    return -1;
}

// --controls: prints the keys in force and where they come from, without a window.
static int show_controls(void)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);   // the library's configuration routines need it
    load_controls();
    fputs(controls_report().c_str(), stdout);
    allegro_exit();
    return 0;
}

// Stops the sound, then the library: the sound's own thread calls the library.
// The library closes the window: that is no loss.
static void shut_down(void)
{
    stop_watching_window();
    stop_audio();
    allegro_exit();
}

// Ends the program from the menu or its waits with status, after showing in the
// window the line that ended a game of two machines, if one did.
static void leave_with(int status)
{
    if (!net_failure().empty())
        show_failure_in_window(net_failure());
    shut_down();
    exit(status);
}

// A new seed for each game played live.
static unsigned new_seed(void)
{
    return (unsigned)time(nullptr) ^ ((unsigned)getpid() << 16);
}

// Whether the game just ended on its victory or game-over picture and the menu comes
// next: then the picture stays a moment, which the end of the program needs not.
static bool shows_how_it_ended(int status)
{
    EndCause end = end_requested();
    return status == 0 && !close_requested && (end == EndCause::VICTORY || end == EndCause::GAME_OVER) &&
           settings_in_force().after_game == AfterGame::MENU;
}

// Plays one game from source to its end: its steps hooked to the session, then main
// waits. A game of two machines (net) also ends when the other does, or when the two
// part; a spectator's (watch) when the players' does, or the host drops it. Returns
// 0, or the status of how it went wrong. What went wrong is shown in the window.
static int play(int choice, const SessionSetup &setup, bool watching, NetPlay *net, WatchPlay *watch = nullptr)
{
    sched_hold();   // the game's logical time begins here, on the driver's grid
    begin_session(setup);
    if (watching) {
        watch_with_viewer_keys();
        show_viewer_overlay();
    }
    Game game(choice);
    sched_release();
    if (net)
        wait_for_net_quit(game.stage, net);
    else
        wait_for_quit(game.stage);
    int status = end_status(end_requested());
    sched_stop();
    if (watch)
        status = watch_end_status(watch, status);
    if ((net || watch) && !net_failure().empty())
        show_failure_in_window(net_failure());   // the other game lost, gone or parted
    else if (!net && !watching && shows_how_it_ended(status))
        wait_for_key_or(END_PICTURE_SHOWN_MS);   // the menu comes next: the end is seen first
    clear_keybuf();
    shut_down();
    end_session();
    if (!session_parting().empty()) {
        fprintf(stderr, "quebrapau: this replay parts from its recording: %s\n", session_parting().c_str());
        return EXIT_REPLAY_DIFFERS;
    }
    return status;   // the players are destroyed here, player two first
}

// What the host's menu says for a moment as it opens.
static const char *const ARRIVED_TEXT = "O OUTRO JOGADOR CHEGOU: ESCOLHA O JOGO";

// The game to play, its seed and its assist: the menu's choice and this game's options
// or, on the machine that joined, the host's. A game of two machines is always one of
// two players, on the host's seed and with the host's assist.
static int choose_game(NetPlay *net, Options *options, unsigned *seed, int *status)
{
    if (options->net == NetRole::JOIN) {
        uint32_t host_seed = 0;
        if (!wait_for_host_start(net, &host_seed, status))
            return CHOICE_LEAVE;
        net->started(&host_seed, &options->assist);
        *seed = host_seed;
        return CHOICE_TWO_PLAYERS;
    }
    if (!net)
        return run_menu(network_game_reached);   // a game reached on the network screen leaves it
    // The host's player chooses while the other game waits: its end is told at once.
    auto other_left = [&] {
        int end = net_end_status(net);
        if (end >= 0)
            *status = end;
        return end >= 0;
    };
    note_on_menu(ARRIVED_TEXT);
    int choice = run_menu(other_left);
    if (choice == CHOICE_LEAVE)
        return choice;
    options_screen_into(options);   // the options screen may have changed the assist in the menu
    net->send_start(*seed, options->assist);
    // The start takes half a round trip to reach the other game: beginning as it
    // arrives there, both games run their steps together and no step of the first
    // ones waits for the other's records.
    sched_rest((int)(net->round_trip_ms() / 2));
    return CHOICE_TWO_PLAYERS;
}

// The trace, the pictures' check, the window and what watches it, the keys and the
// sound: everything a game in the window needs before its menu. Ends the program
// with its status when the pictures or the window fail.
static void open_window(const Options &options)
{
    trace_to_stdout();
    // A damaged picture is told at once, before a window opens.
    if (!check_pictures()) {
        show_failure_before_window(picture_check_fault());
        exit(EXIT_BAD_PICTURE);
    }
    if (init_video(options) != 0)
        exit(EXIT_NO_VIDEO);
    process_watch(on_end_signal, EXIT_DISPLAY_LOST);
    watch_window();
    load_controls();
    start_audio(options.mute);
}

// --watch: watches the game hosted at options' host, from its start (caught up as
// fast as the machine allows) to its end, or until the spectator leaves. Returns
// the spectator's status.
static int spectate(const Options &options)
{
    uint32_t seed = 0;
    bool assist = false;
    int status = 0;
    std::unique_ptr<WatchPlay> watch = reach_watched_game(options, &seed, &status);
    if (!watch)
        leave_with(status);
    watch->started(&seed, &assist);   // the host's assist
    decode_all_pictures();
    WatchScreen screen;
    WatchSource players(watch.get(), &screen);
    status = play(CHOICE_TWO_PLAYERS, {&players, seed, 2, options.record, nullptr, assist}, false, nullptr, watch.get());
    watch.reset();   // says goodbye to the host
    return status;
}

int main(int argc, char **argv)
{
    process_start();
    remember_arguments(argc, argv);
    Options options;
    int status = read_command_line(argc, argv, &options);
    if (status >= 0)
        return status;
    if (options.show_controls)
        return show_controls();
    options.replay = path_from_start(options.replay);   // as the player typed it, before the data directory
    options.verify = path_from_start(options.verify);
    if (DATA_FROM_PROGRAM && !enter_data_dir(DATA_FROM_PROGRAM)) {
        show_failure_before_window(data_dir_fault());
        return EXIT_BAD_PICTURE;
    }
    if (!options.verify.empty())
        return verify_replay(options.verify.c_str());
    options_file_then_command_line(argc, argv, &options);
    // A host's mapping on the router is taken back at every clean end of the program.
    allow_router(options.router);
    atexit(close_router_port);
    process_before_signal_end(close_router_port);
    Replay replay;
    bool watching = !options.replay.empty();
    if (watching && !load_replay(options.replay.c_str(), &replay)) {
        if (!watching_from_shelf()) {
            show_failure_before_window(replay_load_fault());
            return EXIT_BAD_REPLAY;
        }
        show_failure_in_small_window(replay_load_fault());
        back_to_shelf_after_replay();   // chosen on the shelf: back to it
        return EXIT_BAD_REPLAY;
    }
    open_window(options);
    LiveInput live;
    ReplaySource recorded(replay);
    if (watching) {
        decode_all_pictures();
        int choice = replay.players == 1 ? CHOICE_ONE_PLAYER : CHOICE_TWO_PLAYERS;
        status = play(choice, {&recorded, replay.seed, replay.players, false, &replay, replay.assist}, true, nullptr);
        say_where_replay_stops(replay);
        if (!close_requested || viewer_left())
            back_to_shelf_after_replay();   // watched from the shelf: back to it
        return status;
    }
    if (options.net == NetRole::WATCH)
        return spectate(options);
    if (options.setup_keys)
        run_setup_keys();
    std::unique_ptr<NetPlay> net;
    if (options.net != NetRole::NONE && !(net = reach_other_game(options, &status)))
        leave_with(status);
    menu_added_keys = open_screen_of_menu_key;
    allow_replay_shelf(options.net == NetRole::NONE);
    open_on_first_pass(options.screen);
    if (options.net == NetRole::NONE)
        come_back_to_shelf();   // after a replay watched from the shelf
    unsigned seed = options.seed_given ? options.seed : new_seed();
    status = 0;
    int choice = choose_game(net.get(), &options, &seed, &status);
    if (choice == CHOICE_LEAVE && !net && (net = take_network_game(&options.net))) {
        allow_replay_shelf(false);   // from here on as if --host or --join had reached it
        choice = choose_game(net.get(), &options, &seed, &status);
    }
    if (choice == CHOICE_LEAVE) {
        net.reset();   // says goodbye to the other game
        leave_with(status);
    }
    decode_all_pictures();
    if (options.net != NetRole::JOIN)
        options_screen_into(&options);   // a joiner plays the host's assist
    int players = choice == CHOICE_ONE_PLAYER ? 1 : 2;
    if (net) {
        tell_input_delay(net.get());
        show_input_delay(net.get());
    }
    NetStepScreen step_screen(net.get());
    NetSource other_machine(net.get(), options.net == NetRole::HOST, &step_screen);
    InputSource *source = net ? (InputSource *)&other_machine : &live;
    status = play(choice, {source, seed, players, options.record, nullptr, options.assist}, false, net.get());
    if (net) {
        show_input_delay(nullptr);
        tell_net_waits(step_screen);
        tell_net_garbage(net.get());
        net.reset();   // says goodbye to a game still there
    }
    if (options.net == NetRole::NONE && status == 0 && !close_requested && settings_in_force().after_game == AfterGame::MENU)
        start_again();
    return status;
}
END_OF_MAIN()
