// Start-to-menu time of the real game: starts it, watches its window and prints
// the milliseconds from the start of the process to the first frame that shows
// the opening menu picture (and to the window's appearance), then ends it.
// Usage: first_frame GAME DATA_DIR   (DISPLAY names the X server). Used by bench/measure_play.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    int x, y;
    int r, g, b;
};

// Milliseconds since t, with a fraction.
double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Points of menu1.bmp (our own 24-bit, bottom-up file) spread over the picture.
std::vector<Sample> samples_of(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Sample> points;
    if (b.size() < 54 || b[28] != 24)
        return points;
    int w = b[18] | b[19] << 8, h = b[22] | b[23] << 8, offset = b[10] | b[11] << 8;
    size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    for (int y = h / 10; y < h; y += h / 5)
        for (int x = w / 12; x < w; x += w / 6) {
            size_t at = offset + size_t(h - 1 - y) * row + size_t(x) * 3;
            if (at + 2 < b.size())
                points.push_back({x, y, b[at + 2], b[at + 1], b[at]});
        }
    return points;
}

int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// The top-level window with that title, or 0.
Window find_titled(Display *dpy, const char *title)
{
    Window root, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; i++) {
        char *name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name && strcmp(name, title) == 0)
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

// True when the window shows the colour of every sample, within what 16-bit colour loses.
bool shows(Display *dpy, Window w, const std::vector<Sample> &points)
{
    for (const Sample &s : points) {
        XImage *img = XGetImage(dpy, w, s.x, s.y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return false;
        unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (abs(r - s.r) > 8 || abs(g - s.g) > 8 || abs(b - s.b) > 8)
            return false;
    }
    return true;
}

pid_t start_game(const char *game, const char *dir)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir) != 0)
            _exit(127);
        freopen("/dev/null", "w", stdout);
        execl(game, game, (char *)nullptr);
        _exit(127);
    }
    return pid;
}

void stop_game(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: first_frame GAME DATA_DIR\n");
        return 2;
    }
    std::vector<Sample> points = samples_of(std::string(argv[2]) + "/menu1.bmp");
    Display *dpy = XOpenDisplay(nullptr);
    if (points.empty() || !dpy) {
        fprintf(stderr, "first_frame: no menu1.bmp or no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    Clock::time_point start = Clock::now();
    pid_t pid = start_game(argv[1], argv[2]);
    Window w = 0;
    double window_ms = -1, menu_ms = -1;
    while (menu_ms < 0 && ms_since(start) < 10000) {
        if (!w && (w = find_titled(dpy, "Titulo")) != 0)
            window_ms = ms_since(start);
        if (w && shows(dpy, w, points))
            menu_ms = ms_since(start);
        usleep(1000);
    }
    stop_game(pid);
    printf("window %.0f ms, first menu frame %.0f ms\n", window_ms, menu_ms);
    return menu_ms < 0;
}
