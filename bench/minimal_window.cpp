// The floor of a running game for bench/measure_play.sh: the library started as the
// game starts it, a 1024x768 16-bit window, and ten times a second the drawing of
// a frame without the game's logic (clear, the masked background window, six
// sprites, the copy to the window); nothing else. Run in the game's data folder;
// ends after the seconds given (default 20).
#include <allegro.h>

#include <cstdlib>

// Draws one frame: the background window and six sprites cut from the sheets.
static void draw_frame(BITMAP *frame, BITMAP *background, BITMAP *const sheets[2])
{
    clear_bitmap(frame);
    masked_blit(background, frame, 0, 0, 0, 0, 1024, 768);
    for (int n = 0; n < 6; n++)
        masked_blit(sheets[n % 2], frame, 0, 0, 100 + n * 140, 420 + (n * 53) % 200, 115, 122);
    blit(frame, screen, 0, 0, 0, 0, 1024, 768);
}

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
    BITMAP *background = load_bitmap("cenario2.bmp", NULL);
    BITMAP *sheets[2] = {load_bitmap("wolverine.bmp", NULL), load_bitmap("chunli.bmp", NULL)};
    if (!background || !sheets[0] || !sheets[1])
        return 2;
    BITMAP *frame = create_bitmap(1024, 768);
    for (int n = 0; n < seconds * 10; n++) {
        draw_frame(frame, background, sheets);
        rest(100);
    }
    return 0;
}
END_OF_MAIN()
