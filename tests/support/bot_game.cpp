// Games in virtual time with the fighting bot; see bot_game.h.
#include "support/bot_game.h"

#include <X11/keysym.h>
#include <allegro.h>

#include <algorithm>
#include <vector>

#include "e2e/fight_bot.h"
#include "game/game.h"
#include "game/session.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/callback_state.h"

namespace {

// No enemy fell for this long: the bot jumps away, as in the end-to-end fights.
const long STALL_MS = 12000;
// A player who does nothing walks in this long first, into the first wave's sight.
const long IDLE_WALK_MS = 2000;
// The trace a bot looks at: the end of it, enough for the last frames.
const size_t SEEN_BYTES = 32000;

// The action a key of player one's default keys holds, or nullptr.
bool *action_of(HeldActions *held, unsigned long keysym)
{
    switch (keysym) {
    case XK_Left: return &held->left;
    case XK_Right: return &held->right;
    case XK_Up: return &held->up;
    case XK_Down: return &held->down;
    case XK_KP_End: return &held->run;
    case XK_KP_Down: return &held->jump;
    case XK_KP_Insert: return &held->attack;
    default: return nullptr;
    }
}

// One player's bot and the keys it holds: it plans when its last plan is done.
struct BotHands {
    e2e::FightBot bot;
    std::vector<e2e::KeyEvent> plan;
    long plan_start = 0;
    size_t next = 0;
    HeldActions held = {};

    // The player's actions at step t, planning anew from the trace seen when idle.
    HeldActions at(long t, const std::string &seen, bool stalled)
    {
        if (next >= plan.size()) {
            plan = bot.next(e2e::last_frame(seen), stalled);
            plan_start = t;
            next = 0;
        }
        for (; next < plan.size() && plan_start + plan[next].at_ms <= t; next++)
            if (bool *action = action_of(&held, plan[next].keysym))
                *action = plan[next].down;
        return held;
    }
};

// The players' bots as the game's input source.
class BotPlayers : public InputSource {
public:
    BotPlayers(int players, bool idle) : idle_(idle)
    {
        hands_.push_back(BotHands{e2e::FightBot("1wolverine"), {}, 0, 0, {}});
        if (players == 2)
            hands_.push_back(BotHands{e2e::FightBot("2sabretooth"), {}, 0, 0, {}});
    }
    bool ready(long) override { return true; }
    InputFrame frame(long t) override
    {
        take_trace(t);
        InputFrame f = empty_frame();
        bool stalled = t - progress_ >= STALL_MS;
        if (stalled)
            progress_ = t;
        for (size_t p = 0; p < hands_.size() && !idle_; p++)
            f.players[p] = hands_[p].at(t, seen_, stalled);
        f.players[0].right |= idle_ && t < IDLE_WALK_MS;
        return f;
    }
    int fallen() const { return fallen_; }

private:
    // The trace since the last step: its end kept, and the enemies that fell in it.
    void take_trace(long t)
    {
        std::string fresh = trace_take();
        for (size_t at = fresh.find("removendo\n"); at != std::string::npos; at = fresh.find("removendo\n", at + 1))
            fallen_++, progress_ = t;
        seen_ += fresh;
        if (seen_.size() > 2 * SEEN_BYTES)
            seen_.erase(0, seen_.size() - SEEN_BYTES);
    }

    bool idle_;
    std::vector<BotHands> hands_;
    std::string seen_;
    long progress_ = 0;
    int fallen_ = 0;
};

}   // namespace

BotGameEnd play_bot_game(const BotGame &setup)
{
    BotPlayers players(setup.players, setup.idle);
    trace_take();
    sched_reset();
    reset_callback_state();
    sched_hold();
    begin_session({&players, setup.seed, setup.players, false, nullptr, setup.assist});
    BotGameEnd end;
    {
        Game game(setup.players == 1 ? CHOICE_ONE_PLAYER : CHOICE_TWO_PLAYERS);
        destroy_bitmap(game.stage->buffer);   // nothing is seen: the frames are clipped away
        game.stage->buffer = create_bitmap(1, 1);
        sched_release();
        for (long t = 0; t < BOT_GAME_MOST_MS && !current_stage->quit; t += 1000)
            sched_advance(1000);
        sched_stop();
        end_session();
        end = {session_ending(), session_length(), players.fallen()};
        if (!current_stage->quit)
            end = {"", BOT_GAME_MOST_MS, players.fallen()};
        free_current_stage();   // while the players live
    }
    sched_reset();
    trace_take();
    return end;
}

BotGames play_bot_games(unsigned first_seed, int games, int players, bool assist, bool idle)
{
    BotGames all;
    for (int g = 0; g < games; g++) {
        BotGameEnd end = play_bot_game({first_seed + (unsigned)g, players, assist, idle});
        all.played++;
        all.won += end.how == "victory";
        all.unended += end.how.empty();
        all.shortest_ms = g == 0 ? end.length_ms : std::min(all.shortest_ms, end.length_ms);
        all.longest_ms = std::max(all.longest_ms, end.length_ms);
        all.total_ms += end.length_ms;
    }
    return all;
}
