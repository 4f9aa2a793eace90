/*
 * Implements the end-to-end helpers by reading the game's trace, comparing window grabs with its
 * pictures, sending planned keys and driving the game through its menu. The trace parsers find
 * each "Vou jogar" head and take the position from the line after it, skipping a drawing whose
 * position line is not fully printed yet. Picture checks pick grid points where one picture
 * differs from others and later test grabs only at those points. GameSession starts its X server
 * in SetUp; open_menu sets w_ and the cached menu points that shows_within, leave_by_menu and
 * start_game then rely on.
 */
#include "game_session.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace e2e {

namespace {

// The position on the "Na posicao ( x,y)" line that follows the "Vou jogar" line
// starting at `at`; std::nullopt if there is no such line (yet).
std::optional<Point> position_after(const std::string &out, size_t at)
{
    // The position is on the line after the head; with no newline yet, that line has not been
    // started.
    const size_t line = out.find('\n', at);
    if (line == std::string::npos)
        return std::nullopt;
    Point p{};
    char end = 0;
    // The trailing %c must read ')', so a line cut off mid-number such as "Na posicao ( 12,3"
    // yields only 2 fields and is rejected.
    if (std::sscanf(out.c_str() + line + 1, "Na posicao ( %d,%d%c", &p.x, &p.y, &end) == 3 &&
        end == ')')
        return p;
    return std::nullopt;
}

// The head of every "Vou jogar" line of `who`.
std::string draw_head(const std::string &who) { return "Vou jogar " + who + " no buffer"; }

}   // namespace

// ---------------------------------------------------------------- time

int ms_since(Clock::time_point t)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// ---------------------------------------------------------------- points

std::ostream &operator<<(std::ostream &o, const Point &p)
{
    return o << "(" << p.x << "," << p.y << ")";
}

std::string describe(const std::vector<Point> &track)
{
    std::ostringstream out;
    for (const Point &p : track)
        out << " " << p;
    return out.str();
}

// ---------------------------------------------------------------- output of a run

std::string tail(const std::string &text, size_t max)
{
    // With max 3000, a text of 5000 characters becomes "[...]" and its last 3000 characters.
    return text.size() <= max ? text : "[...]" + text.substr(text.size() - max);
}

std::string transcript(const GameRun &run)
{
    return "\n--- stdout ---\n" + tail(run.stdout_text()) + "\n--- stderr ---\n" +
           tail(run.stderr_text());
}

std::string lines_with(const std::string &text, const std::string &word)
{
    std::istringstream in(text);
    std::string found;
    for (std::string line; std::getline(in, line);)
        if (line.find(word) != std::string::npos)
            found += line + "; ";
    return found;
}

size_t count_of(const std::string &text, const std::string &word)
{
    size_t n = 0;
    // Resuming after the whole match counts non-overlapping occurrences: "aaaa" holds "aa" twice,
    // not three times.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

std::vector<Draw> draws_of(const std::string &out, const std::string &who)
{
    const std::string head = draw_head(who);
    std::vector<Draw> draws;
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
        // No newline after this head means none after any later head either, so the scan can stop.
        if (out.find('\n', at) == std::string::npos)
            break;
        if (auto p = position_after(out, at))
            draws.push_back({at, *p});
    }
    return draws;
}

std::optional<Draw> last_draw(const std::string &out, const std::string &who)
{
    const std::string head = draw_head(who);
    // Walks backward to the newest complete drawing; at 0 it stops, because at - 1 would wrap
    // round to a search of the whole string again.
    for (size_t at = out.rfind(head); at != std::string::npos;
         at = at == 0 ? std::string::npos : out.rfind(head, at - 1))
        if (auto p = position_after(out, at))
            return Draw{at, *p};
    return std::nullopt;
}

std::vector<Point> track_of(const std::string &out, const std::string &who)
{
    std::vector<Point> track;
    for (const Draw &d : draws_of(out, who))
        track.push_back(d.p);
    return track;
}

size_t draws_since(const std::string &out, const std::string &who, size_t from)
{
    const auto all = draws_of(out, who);
    // Counted by where each head starts, so a drawing that starts at `from` is included.
    return size_t(std::count_if(all.begin(), all.end(), [&](const Draw &d) { return d.at >= from; }));
}

size_t all_draws_since(const std::string &out, size_t from)
{
    size_t n = 0;
    for (size_t at = out.find("Vou jogar ", from); at != std::string::npos;
         at = out.find("Vou jogar ", at + 1))
        ++n;
    return n;
}

// ---------------------------------------------------------------- pictures

std::vector<Point> telling_points(const Picture &pic, const std::vector<Picture> &others,
                                  size_t want)
{
    std::vector<Point> differing;
    // A grid every 12 pixels from 6 gives 85 columns by 64 rows, 5440 points, all inside the
    // 1024x768 that picture() demands.
    for (int y = 6; y < 768; y += 12)
        for (int x = 6; x < 1024; x += 12) {
            bool unlike_all = true;
            for (const Picture &o : others)
                unlike_all = unlike_all && !near(pic.at(x, y), o.at(x, y), 48);
            if (unlike_all)
                differing.push_back({x, y});
        }
    std::vector<Point> pts;
    const size_t n = std::min(want, differing.size());
    for (size_t k = 0; k < n; ++k)
        pts.push_back(differing[k * differing.size() / n]);
    return pts;
}

// Pixels of the grab in x0..x1, y0..y1 (inclusive) that are the HUD's pure blue.
bool hud_blue(const Rgb &pixel) { return near(pixel, Rgb{0, 0, 255}, kColourTolerance); }

int blue_pixels(const Picture &shot, int x0, int y0, int x1, int y1)
{
    int n = 0;
    // The loops stop at the grab's right and bottom edges, so a rectangle reaching past them
    // counts only the pixels the grab has.
    for (int y = y0; y <= std::min(y1, shot.height - 1); ++y)
        for (int x = x0; x <= std::min(x1, shot.width - 1); ++x)
            n += hud_blue(shot.at(x, y));
    return n;
}

int assist_mark_pixels(const Picture &shot)
{
    int n = 0;
    // Only the bottom 16 rows and left 48 columns, with a tight tolerance of 4 on the mark's
    // green.
    for (int y = std::max(0, shot.height - 16); y < shot.height; ++y)
        for (int x = 0; x < std::min(48, shot.width); ++x)
            n += near(shot.at(x, y), Rgb{0, 96, 0}, 4);
    return n;
}

std::vector<Point> backdrop_points(const Picture &pic, const std::vector<Picture> &others)
{
    std::vector<Point> pts;
    for (const Point &p : telling_points(pic, others, 400))
        if (p.y >= 30 && p.y < 380)
            pts.push_back(p);
    return pts;
}

bool shows(const Picture &shot, const Picture &pic, const std::vector<Point> &pts)
{
    return std::all_of(pts.begin(), pts.end(), [&](const Point &p) {
        // A point outside a smaller grab counts as not shown.
        return p.x < shot.width && p.y < shot.height &&
               near(shot.at(p.x, p.y), pic.at(p.x, p.y), kColourTolerance);
    });
}

std::optional<Picture> picture(const std::string &file)
{
    auto pic = load_bmp(kData + "/" + file);
    // Exactly 768 rows and at least 1024 columns, the area that telling_points samples.
    if (!pic || pic->width < 1024 || pic->height != 768) {
        ADD_FAILURE() << file << " is not a readable BMP of 768 rows, at least 1024 wide";
        return std::nullopt;
    }
    return pic;
}

// ---------------------------------------------------------------- keys

void KeyPlan::plan(std::vector<Event> events)
{
    events_ = std::move(events);
    start_ = Clock::now();
    run_due();
}

void KeyPlan::run_due()
{
    // Events are taken from the front while due, so they must be in time order; the first one not
    // yet due stops the loop.
    while (!events_.empty() && ms_since(start_) >= events_.front().at_ms) {
        const Event e = events_.front();
        events_.erase(events_.begin());
        // Keysym 0 only marks the plan's end: idle() stays false until its time has passed.
        if (e.keysym == 0)
            continue;
        if (e.down) {
            key_down(dpy_, e.keysym);
            held_.push_back(e.keysym);
        } else {
            key_up(dpy_, e.keysym);
            // Every copy of the key is dropped, so release_all will not send a second release for
            // it.
            held_.erase(std::remove(held_.begin(), held_.end(), e.keysym), held_.end());
        }
    }
}

void KeyPlan::release_all()
{
    for (unsigned long k : held_)
        key_up(dpy_, k);
    held_.clear();
    // Clearing the events also makes idle() true.
    events_.clear();
}

// ---------------------------------------------------------------- the fixture

void GameSession::SetUp()
{
    // screen_size() is virtual, so a derived fixture can ask for a larger screen before the server
    // starts.
    x_ = std::make_unique<VirtualDisplay>(screen_size());
    dpy_ = x_->display();
}

std::unique_ptr<GameRun> GameSession::launch(const std::string &workdir,
                                             const std::vector<std::string> &args,
                                             const std::vector<std::string> &env,
                                             const Output &out)
{
    return std::make_unique<GameRun>(program_, workdir, x_->name(), args, env, out);
}

bool GameSession::host_menu_within(int timeout_ms)
{
    auto menu = picture("menu1.bmp");
    if (!menu)
        return false;
    // A uniform dark picture of the menu's size stands for the waiting screen; the chosen points
    // are where the menu differs clearly from it.
    Picture waiting{menu->width, menu->height, std::vector<Rgb>(menu->pixels.size(), Rgb{16, 16, 40})};
    return shows_within(*menu, telling_points(*menu, {waiting}), timeout_ms);
}

bool GameSession::shows_within(const Picture &pic, const std::vector<Point> &pts, int timeout_ms)
{
    const auto start = Clock::now();
    for (;;) {
        // Polls every 100 ms; a failed grab is simply retried until the deadline.
        auto shot = grab_window(dpy_, w_);
        if (shot && shows(*shot, pic, pts))
            return true;
        if (ms_since(start) >= timeout_ms)
            return false;
        sleep_ms(100);
    }
}

bool GameSession::read_menus()
{
    // Once both pictures are read and their points pass, later calls reuse them.
    if (menu1_ && menu2_)
        return true;
    menu1_ = picture("menu1.bmp");
    menu2_ = picture("menu2.bmp");
    if (!menu1_ || !menu2_)
        return false;
    pts1_ = telling_points(*menu1_, {*menu2_});
    pts2_ = telling_points(*menu2_, {*menu1_});
    if (pts1_.size() < 4 || pts2_.size() < 4) {
        ADD_FAILURE() << "menu1.bmp and menu2.bmp hardly differ: the menu checks would be blind";
        // Dropping menu1_ makes the next call read again and fail again, rather than trust points
        // too few to tell the menus apart.
        menu1_.reset();
        return false;
    }
    return true;
}

std::unique_ptr<GameRun> GameSession::open_menu(const std::string &workdir, const Output &out,
                                                const std::vector<std::string> &args)
{
    if (!read_menus())
        return nullptr;
    auto run = launch(workdir, args, {}, out);
    // The window found here is what every later grab and key check uses.
    w_ = find_window(dpy_, kTitle, kStartupMs);
    if (!w_ || !focus_window(dpy_, w_) || !shows_within(*menu1_, pts1_, kStartupMs)) {
        ADD_FAILURE() << "no focused window showing the opening picture" << transcript(*run);
        return nullptr;
    }
    return run;
}

bool GameSession::leave_by_menu(GameRun &run)
{
    // The menu reads held keys every ~80 ms: a short tap moves one step at most, and a
    // tap it did not see is repeated only once the picture has had time to change.
    for (int tap = 0; tap < 10; ++tap) {
        // A 50 ms tap, then up to 1 s of grabs every 50 ms before tapping again, at most 10 taps.
        hold_key(dpy_, XK_Up, 50);
        for (int waited = 0; waited < 1000; waited += 50) {
            sleep_ms(50);
            auto shot = grab_window(dpy_, w_);
            if (shot && !shows(*shot, *menu1_, pts1_)) {
                // Enter only after the picture has left menu1.bmp, so it confirms the entry Up
                // moved to.
                hold_key(dpy_, XK_Return);
                return true;
            }
        }
    }
    ADD_FAILURE() << "Up did not leave the opening picture" << transcript(run);
    return false;
}

std::unique_ptr<GameRun> GameSession::start_game(Players players)
{
    auto run = open_menu();
    if (!run)
        return nullptr;
    if (players == Players::One) {
        bool moved = false;
        // Up to 10 short Down taps, each followed by up to 1 s of waiting for menu2.bmp.
        for (int tap = 0; tap < 10 && !moved; ++tap) {
            hold_key(dpy_, XK_Down, 50);
            moved = shows_within(*menu2_, pts2_, 1000);
        }
        if (!moved) {
            ADD_FAILURE() << "Down did not bring up menu2.bmp" << transcript(*run);
            return nullptr;
        }
    }
    hold_key(dpy_, XK_Return);
    // Player one plays in both modes, so its first "Joguei" line marks the first frame of play.
    if (!run->wait_for_output("Joguei " + kWolverine, kStartupMs)) {
        ADD_FAILURE() << "no frame of play drawn" << transcript(*run);
        return nullptr;
    }
    return run;
}

}   // namespace e2e
