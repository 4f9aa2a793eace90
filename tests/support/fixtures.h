// Shared set-up for scenario tests: a clean world in virtual time, and helpers
// to hold keys, move time and build stages and characters as the game does.
#ifndef TESTS_SUPPORT_FIXTURES_H
#define TESTS_SUPPORT_FIXTURES_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/boneco.h"
#include "game/game.h"
#include "stage/estagio.h"

// Every process-wide flag at its start value, no timers, the clock at 0, no key down.
void reset_world(void);

// Destroys the current stage, the enemies it still lists and its buffer.
void destroy_stage(void);

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stage as main makes it, with no player yet; the stage tick is installed.
    Estagio *make_stage(int players = 2);
    // A whole game as main starts it (stage, both players, player two dropped for choice 2).
    Game *start_game(int choice);
    // An enemy built from a fighter sheet and listed; owned by the stage.
    Boneco *make_enemy(const FighterSheet &sheet);

    void hold(int k) { key[k] = 1; }
    void release(int k) { key[k] = 0; }
    // Moves virtual time forward, running every callback due.
    void advance(int ms);

    std::unique_ptr<Game> game;
};

// A two-player game as main starts it, its set-up trace already read.
class TwoPlayerTest : public WorldTest {
protected:
    void SetUp() override;
    Boneco &one() { return g->player_one; }
    Boneco &two() { return g->player_two; }
    Game *g = nullptr;
};

// How many times what appears in text ("Vou jogar 1" counts player one's frames).
int count_in(const std::string &text, const std::string &what);

// True when bmp shows the picture file at every point of a sparse grid.
bool shows_picture(BITMAP *bmp, const char *file);

#endif
