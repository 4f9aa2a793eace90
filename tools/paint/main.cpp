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
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "characters/sheets.h"
#include "contact.h"
#include "fighters.h"
#include "game/picture_files.h"
#include "icon.h"
#include "raster.h"
#include "screens.h"
#include "stage/backgrounds.h"
#include "stages.h"

namespace {

// Saves one picture as dir/name and lets it go.
bool save(BITMAP *bmp, const std::string &dir, const std::string &name)
{
    std::string path = dir + "/" + name;
    bool ok = save_bitmap(path.c_str(), bmp, nullptr) == 0;
    destroy_bitmap(bmp);
    if (!ok)
        std::fprintf(stderr, "paint: cannot write %s\n", path.c_str());
    return ok;
}

// One picture file the game opens and what paints it.
struct Painting {
    const char *file;
    std::function<BITMAP *()> paint;
};

// Every picture, named as the game's own tables name them.
std::vector<Painting> paintings()
{
    using namespace paint;
    std::vector<Painting> all = {
        {PLAYER_ONE_SHEET.file, [] { return paint_sheet(FighterId::Lean, PLAYER_ONE_SHEET); }},
        {PLAYER_TWO_SHEET.file, [] { return paint_sheet(FighterId::Bruiser, PLAYER_TWO_SHEET); }},
        {QUICK_ENEMY_SHEET.file, [] { return paint_sheet(FighterId::Quick, QUICK_ENEMY_SHEET); }},
        {HEAVY_ENEMY_SHEET.file, [] { return paint_sheet(FighterId::Brute, HEAVY_ENEMY_SHEET); }},
        {STREET.file, paint_street},
        {HARBOUR.file, paint_harbour},
        {PICTURE_FILES[0].file, paint_title},
    };
    // menu entries 1 to 4 show the menu with one choice lit, entry 5 the controls
    for (int i = 0; i < 4; ++i)
        all.push_back({PICTURE_FILES[1 + i].file, [i] { return paint_menu(i); }});
    all.push_back({PICTURE_FILES[MENU_PICTURES - 1].file, paint_controls});
    all.push_back({VICTORY_PICTURE, paint_victory});
    all.push_back({GAME_OVER_PICTURE, paint_game_over});
    return all;
}

// True when every file of the game's picture table has a painting.
bool paints_every_file(const std::vector<Painting> &all)
{
    bool ok = true;
    for (const PictureFile &f : PICTURE_FILES) {
        bool found = false;
        for (const Painting &p : all)
            found |= std::string(p.file) == f.file;
        if (!found)
            std::fprintf(stderr, "paint: nothing paints %s\n", f.file);
        ok &= found;
    }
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

    const std::vector<Painting> all = paintings();
    bool ok = paints_every_file(all);
    for (const Painting &p : all)
        ok &= save(p.paint(), dir, p.file);

    if (ok && argc > 2)
        ok = write_contact_sheet(dir, argv[2]);
    if (ok && argc > 3)
        ok = save_icons(argv[3]);
    return ok ? 0 : 1;
}
