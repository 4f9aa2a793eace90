// Small harness to drive the real game binary under a private X server:
// a virtual display, a child process with captured output, and window,
// keyboard and pixel helpers built on Xlib + XTest.
#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A private Xvfb server (24-bit, 1280x1024 unless asked otherwise) on a free display
// number; killed on destruction.
class VirtualDisplay {
public:
    // Starts Xvfb with a screen of `size` ("WIDTHxHEIGHT") and waits (with a deadline)
    // until a client can connect; throws on failure.
    explicit VirtualDisplay(const std::string &size = "1280x1024", int timeout_ms = 10000);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // The DISPLAY value for clients, e.g. ":137".
    const std::string &name() const { return name_; }
    // A connection of the test itself to this display (owned by this object).
    Display *display() const { return dpy_; }
    // Kills the X server under its clients (SIGKILL). The test's own connection is
    // closed first: display() is null afterwards.
    void kill_server();

private:
    std::string name_;
    pid_t pid_ = -1;
    Display *dpy_ = nullptr;
};

// Where a child's standard output goes, and how its reader behaves.
struct Output {
    enum Kind {
        Terminal,   // a raw pseudo-terminal, read as it comes (as a person at a shell sees it)
        Pipe,       // a pipe, read by the harness as planned below
        Closed,     // no descriptor 1 at all
        Full,       // /dev/full: every write fails with "no space left"
    } kind = Terminal;
    size_t keep_lines = 0;   // Pipe: read this many lines, then close the reading end (0: all)
    int stall_ms = 0;        // Pipe: read nothing for this long after the start
    int pipe_bytes = 0;      // Pipe: what the pipe holds (0: the system's default, 64 KiB)
};

// A child process whose stdout and stderr are captured into strings by a background thread.
class GameRun {
public:
    // Spawns `path` with `args` in `workdir` with stdin from /dev/null; `display` is the
    // DISPLAY value to give it, or std::nullopt to remove DISPLAY from its environment;
    // `env` entries ("NAME=value") are added to its environment, replacing any of that name.
    // stdout is as `out` says (by default a raw pseudo-terminal, as when a person starts
    // the game from a shell, so output arrives as printed, byte for byte); stderr is a pipe.
    GameRun(const std::string &path, const std::string &workdir,
            const std::optional<std::string> &display, const std::vector<std::string> &args = {},
            const std::vector<std::string> &env = {}, const Output &out = Output{});
    ~GameRun();
    GameRun(const GameRun &) = delete;
    GameRun &operator=(const GameRun &) = delete;

    // True as soon as stdout contains `text`; false if the deadline passes or the
    // process has ended and its output is complete without it.
    bool wait_for_output(const std::string &text, int timeout_ms);
    // Exit code if the process ended on its own within the deadline, 128 + signal
    // number if a signal killed it, std::nullopt on timeout. Once it returns a value
    // the captured output is complete.
    std::optional<int> wait_exit(int timeout_ms);
    // Everything captured so far from stdout.
    std::string stdout_text() const;
    // Everything captured so far from stderr.
    std::string stderr_text() const;
    // True while the process has not been reaped.
    bool running();
    // Peak resident memory of the ended process in kB; std::nullopt while it runs.
    std::optional<long> peak_kb() const
    {
        std::lock_guard<std::mutex> lock(mu_);
        return status_ ? std::optional<long>(peak_kb_) : std::nullopt;
    }
    pid_t pid() const { return pid_; }

private:
    void reader_loop(int out_fd, int err_fd);
    bool try_reap(bool block);
    // Appends what stdout brought; false once the planned lines are read (the reader leaves).
    bool take_stdout(const char *buf, size_t n);

    Output plan_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    long peak_kb_ = 0;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::string out_, err_;
    bool reader_done_ = false;
    std::thread reader_;
};

// An RGB colour as read back from the screen or a picture.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// An RGB picture: a BMP file read from disk or a grab of a window.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;   // row-major, top row first
    // The colour at (x, y), top-left origin.
    const Rgb &at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Loads an uncompressed BMP file (1, 4, 8, 24 or 32 bits per pixel);
// std::nullopt if it is missing or not such a BMP.
std::optional<Picture> load_bmp(const std::string &path);

// True when every channel of a and b differs by at most `tol`.
bool near(const Rgb &a, const Rgb &b, int tol);

// Finds a window whose WM_NAME or _NET_WM_NAME equals `title`; 0 if none within the deadline.
Window find_window(Display *dpy, const std::string &title, int timeout_ms);
// Waits (with a deadline) until the window is viewable, moves the pointer into it and gives it focus.
bool focus_window(Display *dpy, Window w, int timeout_ms = 3000);
// Presses a key (by keysym) through XTest.
void key_down(Display *dpy, unsigned long keysym);
// Releases a key (by keysym) through XTest.
void key_up(Display *dpy, unsigned long keysym);
// Holds a key for `ms` milliseconds (long enough for the game's keyboard poll to see it).
void hold_key(Display *dpy, unsigned long keysym, int ms = 250);
// Presses each key in turn (held `hold_ms`), leaving `gap_ms` between presses.
void press_keys(Display *dpy, const std::vector<unsigned long> &keysyms,
                int hold_ms = 250, int gap_ms = 200);
// True once the window is destroyed or unmapped (within the deadline).
bool window_gone(Display *dpy, Window w, int timeout_ms);
// Asks the window to close as a window manager does when its close button is pressed:
// a WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW, sent to the window's owner.
void request_close(Display *dpy, Window w);
// Reads one pixel of a window; std::nullopt if it cannot be read (e.g. not mapped).
std::optional<Rgb> pixel(Display *dpy, Window w, int x, int y);
// Reads the whole window into a Picture; std::nullopt if it cannot be read.
std::optional<Picture> grab_window(Display *dpy, Window w);
// Writes the window's contents to a binary PPM file; false on failure.
bool save_screenshot(Display *dpy, Window w, const std::string &path);

// Sleeps for `ms` milliseconds.
void sleep_ms(int ms);

}   // namespace e2e
