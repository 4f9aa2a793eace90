/*
 * Gives the end-to-end tests their machinery: Xvfb servers, the game run as a child process, X
 * input and pixel reads, and BMP decoding. VirtualDisplay forks Xvfb, learns its display number
 * through a pipe and opens a connection to it. GameRun builds the child's argv and environment
 * before forking, then a reader thread polls the child's stdout and stderr and appends both under
 * mu_, notifying cv_. The test thread waits on the same cv_ for text, reaps the child with
 * try_reap, and the reader uses the reaped status_ to decide when to stop. Window, key and pixel
 * helpers work on any open Display, waiting with short sleeps until their deadlines.
 */
#include "x_harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

// Read to copy the test process's own environment into the child's.
extern char **environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock, so a change of wall time cannot stretch or cut a timeout.
Clock::time_point deadline_after(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Ignores X protocol errors (e.g. reading a window that is not mapped yet) instead of
// letting Xlib's default handler end the test process.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// Waits for `pid` until the deadline; true once it has been reaped.
bool reap_within(pid_t pid, int timeout_ms, int *status)
{
    // Polls every 10 ms. ECHILD counts as done, since there is then no such child left to wait
    // for.
    const auto end = deadline_after(timeout_ms);
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (Clock::now() >= end)
            return false;
        sleep_ms(10);
    }
}

// Ends a child (and its process group): SIGTERM, then SIGKILL after a grace period.
void terminate_child(pid_t pid)
{
    int status = 0;
    // The negative pid reaches the process group the child made with setpgid or setsid, taking its
    // own children too; the plain pid still reaches a child that has not made its group yet.
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    if (reap_within(pid, 2000, &status))
        return;
    // After the 2000 ms grace, SIGKILL cannot be ignored, so the blocking waitpid returns.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Converts one channel of an X pixel value to 0..255 using its mask.
int channel(unsigned long value, unsigned long mask)
{
    // A channel with no mask has no bits to read and reads as 0.
    if (mask == 0)
        return 0;
    // Shifts down to the mask's lowest set bit and scales the field to 0..255. For mask 0xF800 the
    // shift is 11 and bits is 31, so a full field gives 31*255/31 = 255 and a field of 16 gives
    // 131.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    unsigned long bits = mask >> shift;
    unsigned long v = (value & mask) >> shift;
    return int(v * 255 / bits);
}

// Uses the image's own masks, so any TrueColor depth decodes the same way.
Rgb decode(XImage *img, unsigned long p)
{
    return Rgb{channel(p, img->red_mask), channel(p, img->green_mask), channel(p, img->blue_mask)};
}

// Little-endian, as BMP fields are stored; callers check that at+3 lies inside d.
uint32_t le32(const std::vector<unsigned char> &d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

uint16_t le16(const std::vector<unsigned char> &d, size_t at)
{
    return uint16_t(d[at] | d[at + 1] << 8);
}

}   // namespace

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---------------------------------------------------------------- VirtualDisplay

VirtualDisplay::VirtualDisplay(const std::string &size, int timeout_ms)
{
    // Process-wide, and set before the first XOpenDisplay, so every later connection shares it.
    XSetErrorHandler(ignore_x_error);
    // Xvfb picks a free display number itself and writes it to this pipe once it listens.
    int fds[2];
    // Both ends close on exec; the child's dup2 to fd 3 makes only the write end survive into
    // Xvfb.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Xvfb is killed if the test process dies, so no server outlives a crashed run.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Its own group, so terminate_child and kill_server can signal -pid_.
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        dup2(fds[1], 3);   // dup2 clears close-on-exec on fd 3
        const std::string screen = size + "x24";
        // A 24-bit screen and no TCP listener: clients reach it only through its local socket.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        // When exec fails, the pipe closes without a number and the parent throws "Xvfb did not
        // start".
        _exit(127);
    }
    // The parent must drop its write end, or a dead Xvfb would never produce EOF and the read
    // would wait out the whole timeout.
    close(fds[1]);
    const auto end = deadline_after(timeout_ms);
    std::string number;
    // Reads until the number ends in a newline, which may take more than one read; "5\n" becomes
    // the name ":5".
    while (number.empty() || number.back() != '\n') {
        // Recomputed each pass, so all reads together stay within timeout_ms.
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        terminate_child(pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number.substr(0, number.size() - 1);
    // The connection is retried every 50 ms against the same deadline as the startup.
    while (!(dpy_ = XOpenDisplay(name_.c_str()))) {
        if (Clock::now() >= end) {
            terminate_child(pid_);
            throw std::runtime_error("cannot connect to Xvfb on " + name_);
        }
        sleep_ms(50);
    }
}

VirtualDisplay::~VirtualDisplay()
{
    // The connection is closed before its server goes.
    if (dpy_)
        XCloseDisplay(dpy_);
    if (pid_ > 0)
        terminate_child(pid_);
}

// Kills the server at once, without the SIGTERM grace; clearing dpy_ and pid_ keeps the destructor
// from closing or killing twice.
void VirtualDisplay::kill_server()
{
    if (dpy_)
        XCloseDisplay(dpy_);
    dpy_ = nullptr;
    if (pid_ <= 0)
        return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// ---------------------------------------------------------------- GameRun

namespace {

// The two ends of the child's stdout: what the harness reads (-1: nothing) and what
// the child gets as descriptor 1 (-1: none, it starts with it closed).
std::pair<int, int> stdout_ends(const Output &out)
{
    // Closed gives the child no fd 1 and the harness nothing to read.
    const Output::Kind kind = out.kind;
    if (kind == Output::Closed)
        return {-1, -1};
    if (kind == Output::Full) {
        // Every write to /dev/full fails with ENOSPC, and the harness has nothing to read.
        int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0)
            throw std::runtime_error("cannot open /dev/full");
        return {-1, full};
    }
    if (kind == Output::Pipe) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // pipe_bytes of 0 keeps the kernel's default capacity.
        if (out.pipe_bytes > 0 && fcntl(fds[1], F_SETPIPE_SZ, out.pipe_bytes) < 0)
            throw std::runtime_error("cannot size the pipe");
        return {fds[0], fds[1]};
    }
    // Any other kind gives the child a pseudo-terminal, so its stdout is a terminal; the harness
    // reads the master.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);   // bytes pass unchanged: no "\n" -> "\r\n"
    tcsetattr(slave, TCSANOW, &t);
    return {master, slave};
}

}   // namespace

// Every allocation happens before fork, because the child may only make async-signal-safe calls
// before execve.
GameRun::GameRun(const std::string &path, const std::string &workdir,
                 const std::optional<std::string> &display, const std::vector<std::string> &args,
                 const std::vector<std::string> &extra_env, const Output &out)
    : plan_(out)
{
    auto [master, slave] = stdout_ends(out);
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<std::string> env;
    // Drops DISPLAY and each inherited variable whose name, up to and including '=', matches an
    // extra_env entry: "XDG_DATA_HOME=/tmp/a" compares "XDG_DATA_HOME=" and drops the inherited
    // one.
    auto replaced = [&](const char *entry) {
        if (std::strncmp(entry, "DISPLAY=", 8) == 0)
            return true;
        for (const std::string &e : extra_env)
            if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0)
                return true;
        return false;
    };
    for (char **e = environ; *e; ++e)
        if (!replaced(*e))
            env.emplace_back(*e);
    // Without a display the child gets no DISPLAY at all, since the inherited one was dropped.
    if (display)
        env.push_back("DISPLAY=" + *display);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    // The pointers point into env's strings, which stay alive in the child's copy of memory up to
    // execve.
    std::vector<char *> envp;
    for (auto &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The game is killed if the test process dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setsid();   // own process group, no controlling terminal
        int devnull = open("/dev/null", O_RDONLY);
        // Stdin reads as empty, so the game never waits on the harness's terminal.
        dup2(devnull, 0);
        if (slave >= 0)
            dup2(slave, 1);
        else
            close(1);
        // Messages the child writes before exec also land in stderr_text.
        dup2(err[1], 2);
        // Only async-signal-safe calls between fork and exec.
        static const char no_dir[] = "harness: cannot enter the working directory\n";
        static const char no_exec[] = "harness: cannot run the program\n";
        if (chdir(workdir.c_str()) != 0) {
            (void)!write(2, no_dir, sizeof no_dir - 1);
            // 126 for a bad working directory and 127 for a failed exec tell the two apart in the
            // status.
            _exit(126);
        }
        execve(path.c_str(), argv.data(), envp.data());
        (void)!write(2, no_exec, sizeof no_exec - 1);
        _exit(127);
    }
    // Once the parent drops its copies, only the game and its descendants hold the write ends, so
    // the reader sees EOF or EIO when they close.
    if (slave >= 0)
        close(slave);
    close(err[1]);
    // The reader thread owns master and err[0] from here and closes them.
    reader_ = std::thread(&GameRun::reader_loop, this, master, err[0]);
}

// Returns false once keep_lines complete lines are held. With keep_lines 2 and "a\nb\nc", at ends
// at 4 and out_ becomes "a\nb\n". The count restarts from the start of out_ on each call.
bool GameRun::take_stdout(const char *buf, size_t n)
{
    std::lock_guard<std::mutex> lock(mu_);
    out_.append(buf, n);
    cv_.notify_all();
    if (plan_.keep_lines == 0)
        return true;
    size_t lines = 0, at = 0;
    while (lines < plan_.keep_lines && (at = out_.find('\n', at)) != std::string::npos) {
        ++lines;
        ++at;
    }
    if (lines < plan_.keep_lines)
        return true;
    out_.resize(at);   // as `head -n N`: the rest of what was read is thrown away
    return false;
}

void GameRun::reader_loop(int out_fd, int err_fd)
{
    // A stalled reader keeps stdout out of the poll until its time.
    int held_back = plan_.stall_ms > 0 ? out_fd : -1;
    const auto stall_end = deadline_after(plan_.stall_ms);
    // poll skips negative descriptors, so a held-back stdout is not read yet.
    pollfd fds[2] = {{held_back >= 0 ? -1 : out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    // A held-back stdout still counts as open, so the loop cannot end before it is read.
    int open_count = out_fd >= 0 ? 2 : 1;
    int idle_after_exit = 0;
    while (open_count > 0) {
        // Once the stall ends, stdout joins the poll and the pipe's backlog is read.
        if (held_back >= 0 && Clock::now() >= stall_end) {
            fds[0].fd = held_back;
            held_back = -1;
        }
        // The 100 ms timeout lets the stall and the exit check run even when nothing arrives.
        int r = poll(fds, 2, 100);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            // A grandchild could keep a descriptor open: stop a while after the game is reaped.
            bool reaped;
            {
                std::lock_guard<std::mutex> lock(mu_);
                reaped = status_.has_value();
            }
            // The idle count never resets: eleven empty polls after the reap, about 1.1 s, end the
            // loop even with descriptors still open.
            if (reaped && ++idle_after_exit > 10)
                break;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, which then returns the EOF or error that
            // closes the descriptor.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {   // EOF, or EIO from the terminal once the game has closed it
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            if (i == 0) {
                if (!take_stdout(buf, size_t(n))) {   // the reader leaves: the game's writes now fail
                    close(fds[0].fd);
                    fds[0].fd = -1;
                    --open_count;
                }
                continue;
            }
            // Each stderr chunk wakes every waiter, as stdout does in take_stdout.
            std::lock_guard<std::mutex> lock(mu_);
            err_.append(buf, size_t(n));
            cv_.notify_all();
        }
    }
    // Closes whatever the idle exit left open, including a stdout still held back.
    for (auto &f : fds)
        if (f.fd >= 0)
            close(f.fd);
    if (held_back >= 0)
        close(held_back);
    std::lock_guard<std::mutex> lock(mu_);
    // Lets wait_for_output stop waiting for text that can no longer come, and wait_exit return
    // with all output read.
    reader_done_ = true;
    cv_.notify_all();
}

// Runs under mu_, so try_reap from several threads reaps once. ru_maxrss is in kilobytes on Linux.
// The status is the exit code, 128 plus the signal when killed (SIGKILL gives 137), else 255.
bool GameRun::try_reap(bool block)
{
    std::lock_guard<std::mutex> lock(mu_);
    if (status_)
        return true;
    int st = 0;
    struct rusage usage {};
    pid_t r = wait4(pid_, &st, block ? 0 : WNOHANG, &usage);
    if (r != pid_)
        return false;
    peak_kb_ = usage.ru_maxrss;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st)
                                                                : 255;
    cv_.notify_all();
    return true;
}

// Reaps the game if it has already ended, so a later wait_exit returns at once.
bool GameRun::running() { return !try_reap(false); }

// Searches all of out_ from its start, so text written before the call counts. An ended reader
// stops the wait early, and the last find then tells success from that.
bool GameRun::wait_for_output(const std::string &text, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_until(lock, deadline_after(timeout_ms), [&] {
        return out_.find(text) != std::string::npos || reader_done_;
    }) && out_.find(text) != std::string::npos;
}

// Polls the reap every 10 ms, then waits up to 3 s for the reader so stdout_text holds all output;
// the status returns even if the reader is still running.
std::optional<int> GameRun::wait_exit(int timeout_ms)
{
    const auto end = deadline_after(timeout_ms);
    while (!try_reap(false)) {
        if (Clock::now() >= end)
            return std::nullopt;
        sleep_ms(10);
    }
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait_for(lock, std::chrono::seconds(3), [&] { return reader_done_; });
    return status_;
}

// Returns a copy, so the caller's string does not change as more output arrives.
std::string GameRun::stdout_text() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return out_;
}

std::string GameRun::stderr_text() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return err_;
}

GameRun::~GameRun()
{
    // A game still running is ended, and status_ is set so the reader's idle exit can follow.
    if (!try_reap(false)) {
        terminate_child(pid_);
        std::lock_guard<std::mutex> lock(mu_);
        status_ = -1;   // reaped by terminate_child
    }
    if (reader_.joinable())
        reader_.join();
}

// ---------------------------------------------------------------- windows and keys

bool near(const Rgb &a, const Rgb &b, int tol)
{
    // Every channel must lie within tol, inclusive: with tol 10, {48,0,20} is near {40,8,12}.
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

namespace {

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when it is missing or empty.
std::string window_title(Display *dpy, Window w)
{
    std::string title;
    Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
        if (!title.empty())
            return title;
    }
    char *name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Depth-first from w; the first match found is returned and the rest of the tree is not searched.
Window search(Display *dpy, Window w, const std::string &title)
{
    if (window_title(dpy, w) == title)
        return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = search(dpy, children[i], title);
    if (children)
        XFree(children);
    return found;
}

}   // namespace

// Retries every 50 ms and returns 0 when the deadline passes.
Window find_window(Display *dpy, const std::string &title, int timeout_ms)
{
    const auto end = deadline_after(timeout_ms);
    for (;;) {
        Window w = search(dpy, DefaultRootWindow(dpy), title);
        if (w || Clock::now() >= end)
            return w;
        sleep_ms(50);
    }
}

bool focus_window(Display *dpy, Window w, int timeout_ms)
{
    const auto end = deadline_after(timeout_ms);
    XWindowAttributes a{};
    // Waits for the window to become viewable, since focus cannot be set on an unmapped window.
    while (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) {
        if (Clock::now() >= end)
            return false;
        sleep_ms(50);
    }
    // The pointer goes to the window's centre as well as the focus.
    XWarpPointer(dpy, None, w, 0, 0, 0, 0, a.width / 2, a.height / 2);
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    Window focused;
    int revert;
    XGetInputFocus(dpy, &focused, &revert);
    // True only if the server reports this window as focused.
    return focused == w;
}

void key_down(Display *dpy, unsigned long keysym)
{
    // XSync sends the fake key at once, so the sleeps between keys time the press.
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, keysym), True, CurrentTime);
    XSync(dpy, False);
}

void key_up(Display *dpy, unsigned long keysym)
{
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, keysym), False, CurrentTime);
    XSync(dpy, False);
}

// The key stays down for ms, so the game sees a held key for that long rather than a single tap.
void hold_key(Display *dpy, unsigned long keysym, int ms)
{
    key_down(dpy, keysym);
    sleep_ms(ms);
    key_up(dpy, keysym);
}

void press_keys(Display *dpy, const std::vector<unsigned long> &keysyms, int hold_ms, int gap_ms)
{
    for (unsigned long k : keysyms) {
        hold_key(dpy, k, hold_ms);
        sleep_ms(gap_ms);
    }
}

// True once the window is unmapped or cannot be queried, as after it is destroyed.
bool window_gone(Display *dpy, Window w, int timeout_ms)
{
    const auto end = deadline_after(timeout_ms);
    for (;;) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable)
            return true;
        if (Clock::now() >= end)
            return false;
        sleep_ms(50);
    }
}

// Sends the WM_DELETE_WINDOW message a window manager would send for a close.
void request_close(Display *dpy, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
}

std::optional<Rgb> pixel(Display *dpy, Window w, int x, int y)
{
    // A 1x1 image at (x, y); nullopt when the server returns none.
    XImage *img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return std::nullopt;
    Rgb c = decode(img, XGetPixel(img, 0, 0));
    XDestroyImage(img);
    return c;
}

std::optional<Picture> grab_window(Display *dpy, Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable)
        return std::nullopt;
    // Decodes every pixel with XGetPixel and the image's masks, row by row.
    XImage *img = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img)
        return std::nullopt;
    Picture p;
    p.width = a.width;
    p.height = a.height;
    p.pixels.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[size_t(y) * p.width + x] = decode(img, XGetPixel(img, x, y));
    XDestroyImage(img);
    return p;
}

// Writes a binary PPM (P6): a text header, then three bytes per pixel in RGB order.
bool save_screenshot(Display *dpy, Window w, const std::string &path)
{
    auto p = grab_window(dpy, w);
    if (!p)
        return false;
    std::ofstream f(path, std::ios::binary);
    f << "P6\n"
      << p->width << " " << p->height << "\n255\n";
    for (const Rgb &c : p->pixels) {
        const char px[3] = {char(c.r), char(c.g), char(c.b)};
        f.write(px, 3);
    }
    return bool(f);
}

// ---------------------------------------------------------------- BMP files

std::optional<Picture> load_bmp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    f.seekg(0, std::ios::end);
    std::vector<unsigned char> d(size_t(std::max<std::streamoff>(0, f.tellg())));
    f.seekg(0);
    f.read(reinterpret_cast<char *>(d.data()), std::streamsize(d.size()));
    if (!f)
        return std::nullopt;
    // 54 bytes is the 14-byte file header plus a 40-byte info header.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M')
        return std::nullopt;
    // The pixel data's offset sits at byte 10 and the info header's size at byte 14.
    const uint32_t offset = le32(d, 10), header = le32(d, 14);
    if (header < 40 || 14 + header > d.size())
        return std::nullopt;
    // A negative height marks rows stored top-down.
    const int32_t w = int32_t(le32(d, 18)), h = int32_t(le32(d, 22));
    const int bpp = le16(d, 28);
    const uint32_t compression = le32(d, 30);
    // Only uncompressed data (compression 0) is read.
    if (w <= 0 || h == 0 || compression != 0)
        return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return std::nullopt;
    const bool bottom_up = h > 0;
    const int height = bottom_up ? h : -h;
    // Rows are padded to 4 bytes: 3 pixels at 24 bpp take 9 bytes, (72+31)/32*4 = 12.
    const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    if (offset + stride * height > d.size())
        return std::nullopt;

    std::vector<Rgb> palette;
    if (bpp <= 8) {
        // A count of 0, or more than the depth allows, means the full 2^bpp entries.
        uint32_t used = le32(d, 46);
        if (used == 0 || used > (1u << bpp))
            used = 1u << bpp;
        const size_t at = 14 + header;
        // Entries are 4 bytes each, blue, green, red and one unused byte, and must end before the
        // pixel data.
        if (at + used * 4 > offset)
            return std::nullopt;
        for (uint32_t i = 0; i < used; ++i)
            palette.push_back(Rgb{d[at + i * 4 + 2], d[at + i * 4 + 1], d[at + i * 4]});
    }

    Picture p;
    p.width = w;
    p.height = height;
    p.pixels.resize(size_t(w) * height);
    for (int row = 0; row < height; ++row) {
        const unsigned char *src = &d[offset + stride * row];
        // Bottom-up files store the bottom row first.
        const int y = bottom_up ? height - 1 - row : row;
        for (int x = 0; x < w; ++x) {
            Rgb c;
            // Stored blue first; at 32 bpp the fourth byte is skipped.
            if (bpp >= 24) {
                const unsigned char *px = src + size_t(x) * (bpp / 8);
                c = Rgb{px[2], px[1], px[0]};
            } else {
                const size_t bit = size_t(x) * bpp;
                // The leftmost pixel sits in the high bits: at 4 bpp, x=0 shifts by 4 and x=1 by
                // 0.
                const int index = (src[bit / 8] >> (8 - bpp - int(bit % 8))) & ((1 << bpp) - 1);
                // An index beyond the palette rejects the whole file.
                if (size_t(index) >= palette.size())
                    return std::nullopt;
                c = palette[size_t(index)];
            }
            p.pixels[size_t(y) * w + x] = c;
        }
    }
    return p;
}

}   // namespace e2e
