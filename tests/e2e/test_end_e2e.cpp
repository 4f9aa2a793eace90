// End-to-end tests of how a run ends: a lost game (the enemies beat the last player)
// and the window's close button, in the menu and during play. The real binary runs
// under a private Xvfb server, driven with synthetic key presses and window messages.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x_harness.h"

using namespace e2e;

namespace {

const std::string kGame = QUEBRAPAU_BIN;
const std::string kData = DATA_DIR;
const std::string kTitle = "Titulo";

// Deadlines are generous: the machine is small and shared.
constexpr int kStartupMs = 20000;    // window up and opening picture shown
constexpr int kReactMs = 5000;       // game reacts to a key
constexpr int kCloseExitMs = 1500;   // the program ends after a close request
constexpr int kBeatenMs = 60000;     // the enemies beat a player who does not fight back
constexpr int kColourTolerance = 8;  // 16-bit game drawn into a 24-bit server

const std::string kWolverine = "1wolverine";
const std::string kRemoval = "removendo\nINIMIGOS VIVOS : ";

using Clock = std::chrono::steady_clock;

int ms_since(Clock::time_point t) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

struct Point {
  int x, y;
};

std::string tail(const std::string& text, size_t max = 3000) {
  return text.size() <= max ? text : "[...]" + text.substr(text.size() - max);
}

std::string transcript(const GameRun& run) {
  return "\n--- stdout ---\n" + tail(run.stdout_text()) + "\n--- stderr ---\n" +
         tail(run.stderr_text());
}

// Where the last drawing of `who` (kind and name) starts in the output, and its
// position from the "Na posicao ( x,y)" line; std::nullopt if it was never drawn.
struct Draw {
  size_t at;
  Point p;
};

std::optional<Draw> last_draw(const std::string& out, const std::string& who) {
  const std::string head = "Vou jogar " + who + " no buffer";
  for (size_t at = out.rfind(head); at != std::string::npos;
       at = at == 0 ? std::string::npos : out.rfind(head, at - 1)) {
    const size_t line = out.find('\n', at);
    Point p{};
    char end = 0;
    if (line != std::string::npos &&
        std::sscanf(out.c_str() + line + 1, "Na posicao ( %d,%d%c", &p.x, &p.y, &end) == 3 &&
        end == ')')
      return Draw{at, p};
  }
  return std::nullopt;
}

// How many characters were drawn from offset `from` on.
size_t draws_since(const std::string& out, size_t from) {
  size_t n = 0;
  for (size_t at = out.find("Vou jogar ", from); at != std::string::npos;
       at = out.find("Vou jogar ", at + 1))
    ++n;
  return n;
}

// Sample points where `pic` differs from every one of `others` (as many as `want`,
// spread over the picture), so that a match cannot come from another picture.
std::vector<Point> telling_points(const Picture& pic, const std::vector<Picture>& others,
                                  size_t want = 40) {
  std::vector<Point> differing;
  for (int y = 6; y < 768; y += 12)
    for (int x = 6; x < 1024; x += 12) {
      bool unlike_all = true;
      for (const Picture& o : others) unlike_all = unlike_all && !near(pic.at(x, y), o.at(x, y), 48);
      if (unlike_all) differing.push_back({x, y});
    }
  std::vector<Point> pts;
  const size_t n = std::min(want, differing.size());
  for (size_t k = 0; k < n; ++k) pts.push_back(differing[k * differing.size() / n]);
  return pts;
}

// True when the grab shows `pic` at every sample point.
bool shows(const Picture& shot, const Picture& pic, const std::vector<Point>& pts) {
  return std::all_of(pts.begin(), pts.end(), [&](const Point& p) {
    return p.x < shot.width && p.y < shot.height &&
           near(shot.at(p.x, p.y), pic.at(p.x, p.y), kColourTolerance);
  });
}

std::optional<Picture> picture(const std::string& file) {
  auto pic = load_bmp(kData + "/" + file);
  if (!pic || pic->width < 1024 || pic->height != 768) {
    ADD_FAILURE() << file << " is not a readable BMP of 768 rows, at least 1024 wide";
    return std::nullopt;
  }
  return pic;
}

enum class Players { One, Two };

// Key presses and releases planned ahead, carried out by a polling loop without
// blocking it: a key's due time is counted from the plan's start.
class KeyPlan {
 public:
  struct Event {
    int at_ms;
    unsigned long keysym;  // 0: nothing, only the end of the plan
    bool down;
  };
  explicit KeyPlan(Display* dpy) : dpy_(dpy) {}
  bool idle() const { return events_.empty(); }
  void plan(std::vector<Event> events) {
    events_ = std::move(events);
    start_ = Clock::now();
    run_due();
  }
  void run_due() {
    while (!events_.empty() && ms_since(start_) >= events_.front().at_ms) {
      const Event e = events_.front();
      events_.erase(events_.begin());
      if (e.keysym == 0) continue;
      if (e.down) {
        key_down(dpy_, e.keysym);
        held_.push_back(e.keysym);
      } else {
        key_up(dpy_, e.keysym);
        held_.erase(std::remove(held_.begin(), held_.end(), e.keysym), held_.end());
      }
    }
  }
  void release_all() {
    for (unsigned long k : held_) key_up(dpy_, k);
    held_.clear();
    events_.clear();
  }
  ~KeyPlan() { release_all(); }

 private:
  Display* dpy_;
  std::vector<Event> events_;
  std::vector<unsigned long> held_;
  Clock::time_point start_;
};

// One Xvfb per test, so tests are independent and can run in parallel.
class EndE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<VirtualDisplay>();
    dpy_ = x_->display();
  }

  // Waits until the window shows `pic` at `pts`.
  bool shows_within(const Picture& pic, const std::vector<Point>& pts, int timeout_ms) {
    const auto start = Clock::now();
    for (;;) {
      auto shot = grab_window(dpy_, w_);
      if (shot && shows(*shot, pic, pts)) return true;
      if (ms_since(start) >= timeout_ms) return false;
      sleep_ms(100);
    }
  }

  // Starts the game and waits until its window, focused, shows the opening picture.
  std::unique_ptr<GameRun> open_menu() {
    auto menu1 = picture("menu1.bmp"), menu2 = picture("menu2.bmp");
    if (!menu1 || !menu2) return nullptr;
    const auto pts1 = telling_points(*menu1, {*menu2});
    if (pts1.size() < 4) {
      ADD_FAILURE() << "menu1.bmp and menu2.bmp hardly differ: the menu check would be blind";
      return nullptr;
    }
    auto run = std::make_unique<GameRun>(kGame, kData, x_->name());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    if (!w_ || !focus_window(dpy_, w_) || !shows_within(*menu1, pts1, kStartupMs)) {
      ADD_FAILURE() << "no focused window showing the opening picture" << transcript(*run);
      return nullptr;
    }
    return run;
  }

  // Goes through the menu and waits for the first frame of play. Two players: Enter on
  // the opening picture; one player: Down (tapped briefly, one step) to "1 JOGADOR", Enter.
  std::unique_ptr<GameRun> start_game(Players players) {
    auto run = open_menu();
    if (!run) return nullptr;
    if (players == Players::One) {
      auto menu1 = picture("menu1.bmp"), menu2 = picture("menu2.bmp");
      const auto pts2 = telling_points(*menu2, {*menu1});
      bool moved = false;
      for (int tap = 0; tap < 10 && !moved; ++tap) {
        hold_key(dpy_, XK_Down, 50);
        moved = shows_within(*menu2, pts2, 1000);
      }
      if (!moved) {
        ADD_FAILURE() << "Down did not bring up menu2.bmp" << transcript(*run);
        return nullptr;
      }
    }
    hold_key(dpy_, XK_Return);
    if (!run->wait_for_output("Joguei " + kWolverine, kStartupMs)) {
      ADD_FAILURE() << "no frame of play drawn" << transcript(*run);
      return nullptr;
    }
    return run;
  }

  std::unique_ptr<VirtualDisplay> x_;
  Display* dpy_ = nullptr;
  Window w_ = 0;
};

// ---------------------------------------------------------------- the lost game

// Player one walks toward the enemies and lets them beat it. Once it is gone the
// game-over picture goes straight to the screen, stays there, and the program ends
// with 0. The picture is checked between the HUD and the characters' heads (enemies
// line up on player one's row), where nothing drawn later may cover it.
TEST_F(EndE2E, BeatenLonePlayerBringsTheGameOverPictureThenTheEndWithZero) {
  auto over = picture("gameover.bmp"), street = picture("cenario2.bmp");
  ASSERT_TRUE(over && street);
  std::vector<Point> pts;
  for (const Point& p : telling_points(*over, {*street}, 400))
    if (p.y >= 30 && p.y < 380) pts.push_back(p);
  ASSERT_GE(pts.size(), 8u) << "gameover.bmp hardly differs from the stage: the check would be blind";

  auto run = start_game(Players::One);
  ASSERT_TRUE(run);
  // The removal of the absent player two is traced before the first frame.
  const size_t first_frame = run->stdout_text().find("Vou jogar " + kWolverine);

  // Player one never strikes; it walks in short bursts to a spot among the enemies and
  // waits there. The enemies share one wait before a strike, which any enemy still on
  // its way restarts; two enemies blocking each other across rows step aside in
  // lockstep, and may do so to the right edge and stay there; and a player at the
  // right edge, as far right as the enemy beside it, is out of its reach. So a crowd
  // can stand round player one without striking: when it has not moved (no knock-back)
  // for a while it goes to the next spot, jumping over whoever blocks the way.
  const int kSpots[] = {820, 650, 870, 740};
  size_t spot = 0;
  KeyPlan keys(dpy_);
  Clock::time_point moved = Clock::now();
  std::optional<Point> seen_at;
  int jumps = 0;
  bool over_seen = false;
  int over_at_ms = -1;
  const auto start = Clock::now();
  while (run->running() && ms_since(start) < kBeatenMs) {
    auto shot = grab_window(dpy_, w_);
    if (shot && shows(*shot, *over, pts)) {
      over_seen = true;
      over_at_ms = ms_since(start);
      break;
    }
    const std::string out = run->stdout_text();
    const auto last = last_draw(out, kWolverine);
    if (last && (!seen_at || seen_at->x != last->p.x || seen_at->y != last->p.y)) {
      seen_at = last->p;
      moved = Clock::now();
    }
    keys.run_due();
    if (keys.idle() && last) {
      // Not drawn for a few frames: knocked back past the right edge.
      const bool beyond = draws_since(out, last->at + 1) >= 12;
      const int x = beyond ? 1024 : last->p.x;
      const int target = kSpots[spot % std::size(kSpots)];
      const unsigned long way = x < target ? XK_Right : XK_Left;
      if (ms_since(moved) >= 4000) {
        moved = Clock::now();
        if (std::abs(x - target) <= 40) {
          ++spot;
        } else {
          ++jumps;
          keys.plan({{0, way, true}, {50, XK_KP_Down, true}, {300, XK_KP_Down, false},
                     {900, way, false}, {1000, 0, false}});
        }
      } else if (std::abs(x - target) > 40) {
        keys.plan({{0, way, true}, {200, way, false}, {400, 0, false}});
      }
    }
    sleep_ms(20);
  }
  keys.release_all();

  const bool removed = run->stdout_text().find(kRemoval, first_frame) != std::string::npos;
  ASSERT_TRUE(over_seen || removed || !run->running())
      << "player one still alive after " << kBeatenMs / 1000 << " s among the enemies"
      << transcript(*run);
  ASSERT_TRUE(over_seen) << "gameover.bmp never shown ("
                         << (run->running() ? "still running" : "the program ended") << ")"
                         << transcript(*run);

  // Until the window goes away the picture stays.
  int grabs_after = 0;
  while (run->running() && ms_since(start) < over_at_ms + kReactMs) {
    auto shot = grab_window(dpy_, w_);
    if (shot && run->running()) {
      ++grabs_after;
      ASSERT_TRUE(shows(*shot, *over, pts))
          << "gameover.bmp replaced while the program still runs" << transcript(*run);
    }
    sleep_ms(20);
  }
  auto status = run->wait_exit(kReactMs);
  ASSERT_TRUE(status.has_value()) << "still running " << kReactMs / 1000
                                  << " s after the game-over picture" << transcript(*run);
  EXPECT_EQ(*status, 0) << transcript(*run);

  // Player one's removal comes after its last frame; the enemies that beat it live on.
  const std::string out = run->stdout_text();
  const auto last = last_draw(out, kWolverine);
  ASSERT_TRUE(last && last->at > first_frame) << transcript(*run);
  const size_t removal = out.find(kRemoval, last->at);
  ASSERT_NE(removal, std::string::npos)
      << "no \"removendo\" / \"INIMIGOS VIVOS\" after player one's last frame" << transcript(*run);
  int alive = -1;
  std::sscanf(out.c_str() + removal + kRemoval.size(), "%d", &alive);
  EXPECT_GE(alive, 1) << "no enemy counted alive after player one's removal, yet enemies beat it"
                      << transcript(*run);
  std::printf("[ info ] game-over picture after %.1f s of play (%d jumps past a stalled crowd);"
              " %d grabs until the end\n", over_at_ms / 1000.0, jumps, grabs_after);
}

// ---------------------------------------------------------------- the close button

TEST_F(EndE2E, CloseRequestInTheMenuEndsWithZeroWithoutAGame) {
  auto run = open_menu();
  ASSERT_TRUE(run);
  request_close(dpy_, w_);
  auto status = run->wait_exit(kCloseExitMs);
  ASSERT_TRUE(status.has_value()) << "still running " << kCloseExitMs
                                  << " ms after the close request" << transcript(*run);
  EXPECT_EQ(*status, 0) << transcript(*run);
  EXPECT_EQ(run->stdout_text().find("PLAYER"), std::string::npos) << transcript(*run);
}

TEST_F(EndE2E, CloseRequestDuringATwoPlayerGameEndsWithZero) {
  auto run = start_game(Players::Two);
  ASSERT_TRUE(run);
  ASSERT_TRUE(run->running()) << transcript(*run);
  request_close(dpy_, w_);
  auto status = run->wait_exit(kCloseExitMs);
  ASSERT_TRUE(status.has_value()) << "still running " << kCloseExitMs
                                  << " ms after the close request" << transcript(*run);
  EXPECT_EQ(*status, 0) << transcript(*run);
}

}  // namespace
