// Failures in the window; see error_window.h.
#include "screens/error_window.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/lettering.h"
#include "input/key_taps.h"
#include "game/video.h"
#include "platform/display_wait.h"
#include "platform/frame_size.h"
#include "platform/present.h"
#include "screens/failure_words.h"

// The size of the lettering, and so the characters a line holds.
static const int LETTER_SCALE = 3;
// Each character takes 8 × LETTER_SCALE = 24 pixels, and a 60-pixel margin is kept on both sides,
// the same x of 60 that draw_failure starts its lines at; integer division rounds down, so a full
// line never reaches the right margin.
static const size_t LINE_CHARACTERS = (FRAME_W - 2 * 60) / (8 * LETTER_SCALE);

// The small window a failure before the game's own window opens: half the frame.
static const int SMALL_W = FRAME_W / 2, SMALL_H = FRAME_H / 2;

// Example with width 10: "quebrapau: abcdefghijklm no" loses its prefix, emits "abcdefghij", then
// "klm" starts a line and "no" joins it as "klm no".
std::vector<std::string> failure_lines(const std::string &message, size_t width)
{
    // 11 is the length of "quebrapau: "; rfind from position 0 only tests for the prefix.
    std::string words = message.rfind("quebrapau: ", 0) == 0 ? message.substr(11) : message;
    // Without this trim a trailing space would split off an empty last word, leaving a line that
    // ends in a space.
    while (!words.empty() && (words.back() == '\n' || words.back() == ' '))
        words.pop_back();
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < words.size()) {
        // Words are split on single spaces, so two spaces in a row yield an empty word, which adds
        // one extra space to the line.
        size_t end = words.find(' ', at);
        std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? words.size() : end + 1;
        // A word wider than a line first flushes the line being built, then gives whole lines of
        // width characters; its remainder, shorter than width, goes on as an ordinary word.
        for (; word.size() > width; word.erase(0, width)) {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            lines.push_back(word.substr(0, width));
        }
        // The 1 is the space that would join the word to the line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void draw_failure(BITMAP *b, const std::string &message)
{
    clear_to_color(b, makecol(40, 8, 12));
    draw_big_text(b, "ERRO", (FRAME_W - big_text_width("ERRO", 8)) / 2, 80, 8, makecol(255, 90, 80));
    int y = 240;
    // Lines are 12 × LETTER_SCALE = 36 pixels apart, from y = 240 down.
    for (const std::string &line : failure_lines(message, LINE_CHARACTERS)) {
        draw_big_text(b, line, 60, y, LETTER_SCALE, makecol(240, 240, 240));
        y += 12 * LETTER_SCALE;
    }
    std::string hint = "APERTE UMA TECLA";
    draw_big_text(b, hint, (FRAME_W - big_text_width(hint, 3)) / 2, FRAME_H - 100, 3, makecol(255, 226, 110));
}

void wait_for_key_or(int bound_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    AnyKeyTaps taps;
    any_key_taps_start(&taps);
    // Polls every 20 ms and stops at the first of the deadline, the close request or a key tapped
    // since any_key_taps_start.
    while (std::chrono::steady_clock::now() < end && !close_requested && !any_key_tapped(&taps))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clear_keybuf();   // what was typed meanwhile is no one's text
}

void show_failure_in_window(const std::string &message)
{
    // Without a screen or keyboard driver nothing is drawn and there is no wait, so the caller
    // goes on at once.
    if (!screen || !keyboard_driver)
        return;
    BITMAP *buffer = create_bitmap(FRAME_W, FRAME_H);
    if (!buffer)
        return;
    draw_failure(buffer, failure_words(message));   // the screens' language; standard error keeps its line
    present(buffer);
    // The buffer is freed before the wait, since it is not drawn again.
    destroy_bitmap(buffer);
    wait_for_key_or(ERROR_SHOWN_MS);
}

void show_failure_before_window(const std::string &message)
{
    // When standard error is a terminal, its line is left to speak alone and no window opens.
    if (!isatty(STDERR_FILENO))
        show_failure_in_small_window(message);
}

void show_failure_in_small_window(const std::string &message)
{
    if (try_display() != DisplayTry::UP || allegro_init() != 0)
        return;
    set_color_depth(16);
    // allegro_exit below runs whether or not the window opened, once allegro_init has succeeded.
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SMALL_W, SMALL_H, 0, 0) == 0) {
        install_timer();
        install_keyboard();
        // The keyboard is installed before show_failure_in_window, which returns at once without a
        // keyboard driver.
        count_key_taps();
        set_window_title("Titulo");
        set_close_button_callback(on_close_request);
        show_failure_in_window(message);
    }
    allegro_exit();
}
