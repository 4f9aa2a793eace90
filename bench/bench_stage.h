// The stages the benchmarks measure, built as the game builds them, in virtual time.
#ifndef BENCH_BENCH_STAGE_H
#define BENCH_BENCH_STAGE_H

#include "input/input_source.h"

// A two-player stage with characters - 2 enemies, every picture decoded first as
// main does; the one built before is taken down. Enemies stand on screen, spread
// over the floor band. Called at the start of each benchmark.
void build_stage(int characters);

// Takes down the stage built last (or the game a benchmark played): its enemies, its
// players, its timers.
void take_down_stage(void);

// Two players who fight all the time, in patterns that change every few tenths of a
// second as a person's hands do: about ten changes a second between them.
class Fighters : public InputSource {
public:
    bool ready(long) override { return true; }
    InputFrame frame(long t) override;
};

#endif
