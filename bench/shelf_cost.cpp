// What the replay shelf costs on a full folder: makes a scratch replay folder of
// COUNT recordings (copies of a recorded game, 10000 by default), then measures the
// CPU time and the wall time of opening the shelf (the folder listed, the rows shown
// read), of Delete on the row chosen (twenty times), and, for comparison, of reading
// every row as a folder read whole would. Usage: shelf_cost [COUNT]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "screens/replay_shelf.h"

namespace fs = std::filesystem;

// CPU and wall time of what a call does, in milliseconds.
struct Cost {
    double cpu_ms, wall_ms;
};

static double cpu_now_ms(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename Work>
static Cost cost_of(Work work)
{
    double cpu = cpu_now_ms();
    auto wall = std::chrono::steady_clock::now();
    work();
    return {cpu_now_ms() - cpu,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count()};
}

// A folder of count copies of the recording `game`, named a second apart.
static fs::path make_folder(const std::string &game, int count)
{
    char name[] = "/tmp/quebrapau-shelf-cost-XXXXXX";
    fs::path dir = mkdtemp(name);
    std::ifstream in(game);
    std::stringstream text;
    text << in.rdbuf();
    time_t first = 1765000000;
    for (int i = 0; i < count; i++) {
        time_t when = first + i;
        struct tm utc;
        gmtime_r(&when, &utc);
        char stamp[64];
        strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%SZ.replay", &utc);
        std::ofstream(dir / stamp) << text.str();
    }
    return dir;
}

int main(int argc, char **argv)
{
    int count = argc > 1 ? atoi(argv[1]) : 10000;
    std::string game = std::string(REPLAYS_DIR) + "/two_players_fight.replay";
    fs::path dir = make_folder(game, count);
    printf("%d recordings of %ju bytes each in %s\n", count, (uintmax_t)fs::file_size(game), dir.c_str());

    ShelfState shelf;
    Cost open = cost_of([&] {
        open_shelf(&shelf, dir.string());
        read_rows_shown(&shelf);
    });
    printf("opening the shelf: %.1f ms CPU, %.1f ms wall (%zu rows)\n", open.cpu_ms, open.wall_ms, shelf.rows.size());

    double most_cpu = 0, most_wall = 0;
    shelf.chosen = (int)shelf.rows.size() / 2;
    for (int i = 0; i < 20; i++) {
        Cost remove = cost_of([&] {
            carry_out_on_row(&shelf, ShelfAction::REMOVE);
            read_rows_shown(&shelf);
        });
        most_cpu = std::max(most_cpu, remove.cpu_ms);
        most_wall = std::max(most_wall, remove.wall_ms);
    }
    printf("Delete, the worst of 20: %.2f ms CPU, %.2f ms wall (%zu rows left)\n", most_cpu, most_wall,
           shelf.rows.size());

    Cost whole = cost_of([&] {
        for (ShelfRow &row : shelf.rows)
            read_shelf_row(&row);
    });
    printf("reading every row, for comparison: %.1f ms CPU, %.1f ms wall\n", whole.cpu_ms, whole.wall_ms);
    fs::remove_all(dir);
    return 0;
}
