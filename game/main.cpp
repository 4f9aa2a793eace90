// Quebra-Pau: start-up, the menu, one game, and the end of the program.
#include <allegro.h>

#include <cstdlib>
#include <ctime>

#include "game/exit_status.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/picture_check.h"
#include "game/video.h"
#include "platform/timers.h"
#include "platform/trace.h"

int main(void)
{
    trace_to_stdout();
    srand((unsigned)time(nullptr));   // a new run, new waves
    if (init_video() != 0)
        exit(EXIT_NO_VIDEO);
    if (!check_pictures())
        exit(EXIT_BAD_PICTURE);
    int choice = run_menu();
    if (choice == CHOICE_LEAVE) {
        allegro_exit();
        exit(0);
    }
    Game game(choice);
    wait_for_quit(game.stage);
    sched_stop();
    clear_keybuf();
    allegro_exit();
    return 0;   // the players are destroyed here, player two first
}
END_OF_MAIN()
