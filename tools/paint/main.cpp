// paint: paints every picture of the game with our own drawing code.
//
//   paint [data-dir] [contact-sheet.png] [icon-dir]
//
// Writes the sprite sheets, stage backdrops and screens as 24-bit BMP files
// into data-dir (default "data"). The output is the same on every run. With a
// second argument it also lays every picture out on one PNG for review; with a
// third it paints the icon as icon-dir/<N>x<N>/quebrapau.png for every size.
#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "characters/sheets.h"
#include "contact.h"
#include "fighters.h"
#include "icon.h"
#include "raster.h"
#include "screens.h"
#include "stages.h"

namespace {

bool save(BITMAP *bmp, const std::string &dir, const std::string &name, std::vector<std::string> &written)
{
    std::string path = dir + "/" + name;
    bool ok = save_bitmap(path.c_str(), bmp, nullptr) == 0;
    destroy_bitmap(bmp);
    if (!ok)
        std::fprintf(stderr, "paint: cannot write %s\n", path.c_str());
    written.push_back(name);
    return ok;
}

// Paints the icon at every size into dir/<N>x<N>/quebrapau.png, the icon theme's layout.
bool save_icons(const std::string &dir)
{
    bool ok = true;
    for (int size : paint::ICON_SIZES) {
        const std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::error_code error;
        std::filesystem::create_directories(sub, error);
        BITMAP *icon = paint::paint_icon(size);
        const std::string path = sub + "/quebrapau.png";
        if (save_png(path.c_str(), icon, nullptr) != 0) {
            std::fprintf(stderr, "paint: cannot write %s\n", path.c_str());
            ok = false;
        }
        destroy_bitmap(icon);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace paint;
    const std::string dir = argc > 1 ? argv[1] : "data";
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "paint: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(24);

    std::vector<std::string> written;
    bool ok = true;
    struct {
        FighterId id;
        const FighterSheet &sheet;
    } fighters[] = {{FighterId::Lean, PLAYER_ONE_SHEET},
                    {FighterId::Bruiser, PLAYER_TWO_SHEET},
                    {FighterId::Quick, QUICK_ENEMY_SHEET},
                    {FighterId::Brute, HEAVY_ENEMY_SHEET}};
    for (auto &f : fighters)
        ok &= save(paint_sheet(f.id, f.sheet), dir, f.sheet.file, written);
    ok &= save(paint_street(), dir, "cenario2.bmp", written);
    ok &= save(paint_harbour(), dir, "cenario.bmp", written);
    ok &= save(paint_title(), dir, "menu1.bmp", written);
    for (int i = 0; i < 4; ++i)
        ok &= save(paint_menu(i), dir, "menu" + std::to_string(i + 2) + ".bmp", written);
    ok &= save(paint_controls(), dir, "menu6.bmp", written);
    ok &= save(paint_victory(), dir, "youwin.bmp", written);
    ok &= save(paint_game_over(), dir, "gameover.bmp", written);

    if (ok && argc > 2)
        ok = write_contact_sheet(dir, argv[2]);
    if (ok && argc > 3)
        ok = save_icons(argv[3]);
    return ok ? 0 : 1;
}
