// Reading and checking replay files; see replay_modes.h.
#include "game/replay_modes.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "game/exit_status.h"
#include "game/game.h"
#include "game/picture_check.h"
#include "game/session.h"
#include "game/version.h"
#include "input/replay_source.h"
#include "platform/frame_size.h"
#include "platform/pictures.h"
#include "platform/timers.h"
#include "platform/trace.h"

// The library with no window, no timer and no sound: pictures in memory only.
static bool start_library_without_hardware(void)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(16);
    screen = create_bitmap(FRAME_W, FRAME_H);
    return screen != nullptr;
}

// The line load_replay said last.
static std::string load_fault;

bool load_replay(const char *path, Replay *replay)
{
    std::string fault = read_replay_file(path, game_version(), replay);
    if (fault.empty())
        return true;
    // A fault at a line is the file's own damage; the others (missing, another version) are said as they are.
    bool damaged = fault.compare(0, 5, "line ") == 0;
    load_fault = std::string("quebrapau: ") + path + (damaged ? " is damaged: " : ": ") + fault + "\n";
    fputs(load_fault.c_str(), stderr);
    return false;
}

std::string replay_load_fault(void)
{
    return load_fault;
}

// Nothing is seen in a check: the frames are drawn into a picture of one pixel,
// which clips the drawing away, while everything else a frame does (its trace,
// Escape) goes on as in the window.
static void draw_nothing(Estagio *stage)
{
    destroy_bitmap(stage->buffer);
    stage->buffer = create_bitmap(1, 1);
}

void check_replay(const Replay &replay)
{
    ReplaySource source(replay);
    sched_reset();   // a check before this one left the scheduler stopped
    sched_hold();
    begin_session({&source, replay.seed, replay.players, false, &replay, replay.assist});
    Game game(replay.players == 1 ? CHOICE_ONE_PLAYER : CHOICE_TWO_PLAYERS);
    draw_nothing(game.stage);
    sched_release();
    for (long played = 0; !session_over() && played <= MAX_REPLAY_MS; played += 1000)
        sched_advance(1000);
    sched_stop();
    end_session();
    free_current_stage();   // while the players live
}

// --verify of a recording cut short: how far it is the same game.
static void say_cut_short(const char *path, long stop_ms, const std::string &parting)
{
    if (parting.empty())
        printf("quebrapau: %s is cut short: the same game as its recording to where it stops, at %.1f s\n", path,
               stop_ms / 1000.0);
    else
        printf("quebrapau: %s is cut short at %.1f s, and differs from its recording before: %s\n", path,
               stop_ms / 1000.0, parting.c_str());
}

void say_where_replay_stops(const Replay &replay)
{
    if (replay.cut_short && session_over() && session_parting().empty())
        fprintf(stderr, "quebrapau: this recording stops at %.1f s (the game was cut short)\n", replay.end.t / 1000.0);
}

int verify_replay(const char *path)
{
    Replay replay;
    if (!load_replay(path, &replay))
        return EXIT_BAD_REPLAY;
    if (!start_library_without_hardware()) {
        fprintf(stderr, "quebrapau: cannot start the library without a window\n");
        return EXIT_BAD_REPLAY;
    }
    pictures_unseen();   // checked, never decoded: nothing is shown
    if (!check_pictures())
        return EXIT_BAD_PICTURE;
    trace_to_nowhere();
    check_replay(replay);
    std::string parting = session_over() ? session_parting() : "it never reached its end";
    if (replay.cut_short) {
        say_cut_short(path, replay.end.t, parting);
        return EXIT_BAD_REPLAY;
    }
    if (!parting.empty()) {
        printf("quebrapau: %s differs from its recording: %s\n", path, parting.c_str());
        return EXIT_REPLAY_DIFFERS;
    }
    printf("quebrapau: %s is the same game to its end: %s after %.1f s\n", path, session_ending().c_str(),
           session_length() / 1000.0);
    return 0;
}

std::string path_from_start(const std::string &path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}
