// Starting the library's sound system; see sound_system.h.
#include "platform/sound_system.h"

#include "platform/sound_files.h"

#include <allegro.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// ALSA's error handler, as libasound declares it.
typedef void (*AlsaErrorHandler)(const char *file, int line, const char *function, int err,
                                 const char *format, ...);

// What ALSA's complaints mean now: nothing while the sound system starts, news once it plays.
enum AlsaPhase { STARTING,
                 PLAYING,
                 TOLD };
std::atomic<int> alsa_phase{STARTING};

// How the start went; shared with a thread that may outlive the wait, so never freed.
struct Start {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool up = false;
};

// Set when ALSA has failed during play: the sound system is to be removed.
std::atomic<bool> failed{false};
// Standard error while it points at /dev/null, from ALSA's first failure during play
// until the sound system is removed (the library's driver has its own say on every
// failed write); -1 otherwise.
std::atomic<int> hidden_stderr{-1};

// Points standard error at /dev/null, keeping the real one in hidden_stderr.
void hide_stderr(void)
{
    fflush(stderr);
    int kept = dup(2), null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && null >= 0)
        dup2(null, 2);
    if (null >= 0)
        close(null);
    hidden_stderr = kept;
}

// Gives standard error back.
void show_stderr(void)
{
    int kept = hidden_stderr.exchange(-1);
    if (kept < 0)
        return;
    dup2(kept, 2);
    close(kept);
}

// ALSA's complaints, on whichever thread ALSA runs: kept off the terminal while the
// sound system starts; the first one during play is told in one line, the sound
// system is marked to be removed and nothing more about it reaches the terminal.
void on_alsa_error(const char *, int, const char *, int, const char *format, ...)
{
    int playing = PLAYING;
    if (!alsa_phase.compare_exchange_strong(playing, TOLD))
        return;
    char what[160];
    va_list args;
    va_start(args, format);
    vsnprintf(what, sizeof what, format, args);
    va_end(args);
    fprintf(stderr, "quebrapau: the sound stopped working (ALSA: %s); the game plays on silent\n", what);
    hide_stderr();
    failed = true;
}

// Puts our handler in the place of ALSA's own, which prints to standard error.
// ALSA is the library's to load (it comes with its sound driver), so it is looked
// up at run time; without it there is nothing to quiet.
void quiet_alsa(void)
{
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    typedef int (*SetHandler)(AlsaErrorHandler);
    SetHandler set = (SetHandler)dlsym(alsa, "snd_lib_error_set_handler");
    if (set)
        set(on_alsa_error);
}

// The configuration files ALSA reads: those $ALSA_CONFIG_PATH names (separated by
// colons), otherwise the user's and the system's own.
std::vector<std::string> alsa_configuration_files(void)
{
    std::vector<std::string> files;
    if (const char *named = getenv("ALSA_CONFIG_PATH")) {
        std::string all = named;
        for (size_t at = 0, end; at <= all.size(); at = end + 1) {
            end = std::min(all.find(':', at), all.size());
            files.push_back(all.substr(at, end - at));
        }
        return files;
    }
    const char *home = getenv("HOME"), *config = getenv("XDG_CONFIG_HOME");
    if (home)
        files.push_back(std::string(home) + "/.asoundrc");
    if (config || home)
        files.push_back(config ? std::string(config) + "/alsa/asoundrc" : std::string(home) + "/.config/alsa/asoundrc");
    files.push_back("/etc/asound.conf");
    return files;
}

// The first of ALSA's configuration files that is there but no regular file (a FIFO
// would hold the sound system for good, a device such as /dev/zero would feed it
// without end), or "" when there is none.
std::string unreadable_configuration(void)
{
    for (const std::string &file : alsa_configuration_files()) {
        struct stat st;
        if (!file.empty() && stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return file;
    }
    return "";
}

// The starting thread: the library's sound system, then the news for the waiting thread.
void install(Start *start)
{
    reserve_voices(16, 0);
    set_volume_per_voice(VOLUME_PER_VOICE);   // the mix: see sound_files.h
    bool up = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver &&
              digi_driver->id != DIGI_NONE;
    std::lock_guard<std::mutex> guard(start->lock);
    start->finished = true;
    start->up = up;
    start->done.notify_all();
}

}   // namespace

bool start_sound_system(int bound_ms)
{
    quiet_alsa();
    std::string unreadable = unreadable_configuration();
    if (!unreadable.empty()) {
        fprintf(stderr, "quebrapau: the sound system's configuration %s is not a regular file; the game plays on silent\n",
                unreadable.c_str());
        return false;
    }
    Start *start = new Start;
    try {
        std::thread(install, start).detach();
    } catch (const std::system_error &) {
        return false;
    }
    std::unique_lock<std::mutex> guard(start->lock);
    if (!start->done.wait_for(guard, std::chrono::milliseconds(bound_ms), [start] { return start->finished; })) {
        fprintf(stderr, "quebrapau: the sound system did not start within %d ms; the game plays on silent\n",
                bound_ms);
        return false;
    }
    alsa_phase = PLAYING;
    return start->up;
}

void stop_failed_sound(void)
{
    if (!failed.exchange(false))
        return;
    remove_sound();
    show_stderr();
}
