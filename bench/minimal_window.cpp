// The floor of a running game for bench/measure_play.sh: the library started as the
// game starts it, a 1024x768 16-bit window, and a cleared frame copied to it ten
// times a second; nothing else. Ends after the seconds given (default 20).
#include <allegro.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    int seconds = argc > 1 ? atoi(argv[1]) : 20;
    if (allegro_init() != 0)
        return 1;
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 1024, 768, 0, 0) < 0)
        return 1;
    install_timer();
    install_keyboard();
    install_mouse();
    set_window_title("Floor");
    BITMAP *frame = create_bitmap(1024, 768);
    for (int n = 0; n < seconds * 10; n++) {
        clear_bitmap(frame);
        blit(frame, screen, 0, 0, 0, 0, 1024, 768);
        rest(100);
    }
    destroy_bitmap(frame);
    return 0;
}
END_OF_MAIN()
