// The assist for new players: a game that asks for it (off unless asked) is kinder
// to its players: a blow costs a player less, and the enemies walk a little slower.
// Everything else (the waves, the stages, the pictures, the trace's lines) is the
// written game's; off, the game is the written game to its last trace line. Set once
// a game, before its first step, like the seed: the game's choice, the host's in a
// game of two machines, a recording's when it is replayed.
#ifndef STAGE_ASSIST_H
#define STAGE_ASSIST_H

// The amounts the assist plays with: chosen by measurement (docs), changed only by a
// measurement that tries others.
struct AssistLevers {
    int damage_percent;       // a player takes this share of a blow's damage
    int enemy_step_percent;   // an enemy walks this share of its step
    double strike_wait;       // seconds an enemy in reach waits before it may strike
};

// The assist's amounts, and the written game's (what the game plays while it is off).
const AssistLevers ASSIST_LEVERS = {25, 67, 0.4};
const AssistLevers WRITTEN_GAME = {100, 100, 0.2};

// Turns the assist on or off for the game about to begin. Called by the session.
void set_assist(bool on);
bool assist_on(void);

// A measurement tries other amounts: the assist plays with these while on.
void tune_assist(const AssistLevers &levers);

// What a blow of damage costs its victim: a player takes less while the assist is on
// (at least 1); an enemy always the whole. Called by the collision pass.
int blow_damage(bool victim_is_player, int damage);

// The step of a walking enemy whose step is speed; a player's is its own.
int enemy_step(int speed);

// The wait of an enemy in reach before its coin toss, in seconds of the stage clock.
double strike_wait(void);

#endif
