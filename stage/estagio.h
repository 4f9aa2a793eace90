// The stage: the list of live characters, the clock, the back buffer and the background.
#ifndef STAGE_ESTAGIO_H
#define STAGE_ESTAGIO_H

#include <allegro.h>

class Boneco;

const int MAX_OBJECTS = 20;

// The background: one wide picture of which a 1024-pixel window is shown. Its
// fields are one plain record, which the game's copies hold whole.
struct CenarioState {
    int scrolling;   // 1 while a scroll is in progress
    int page;        // scrolls completed on this stage
    int scroll_x;    // picture column drawn at the screen's left edge
    int floor_top;   // screen row of the top of the walkable floor band
    BITMAP *image;
};

class Cenario : public CenarioState {
public:
    Cenario(const char *file, int floor_top);
    ~Cenario();
    Cenario(const Cenario &) = delete;
    Cenario &operator=(const Cenario &) = delete;
};
static_assert(sizeof(Cenario) == sizeof(CenarioState), "the background's fields belong to CenarioState");

// The list of characters in play, addressed everywhere by index.
class ArrayObjetos {
public:
    Boneco *objects[MAX_OBJECTS] = {};
    int count = 0;
};

// The stage's fields, the list of characters in play with its order among them,
// as one plain record that the game's copies hold whole.
struct EstagioState : ArrayObjetos {
    float clock;      // stage seconds, +0.1 per unpaused tick
    BITMAP *buffer;   // 1024x768 back buffer
    Cenario *background;
    int players;   // 1 or 2
    int quit;      // 1 ends the game: set through end_stage, read through stage_ended
    int gravity;
    int wave_spawned;
    int p1_slot;   // index of player one, -1 once gone
    int p2_slot;   // index of player two, -1 once gone
    int enemies_alive;
    int waves_per_stage;
    int wave;
    int stage_number;   // 0 first stage, 1 second
    int paused;
    Boneco *player_characters[2];   // player one's and two's characters, listed or not; set by add_object
};

class Estagio : public EstagioState {
public:
    Estagio(int gravity, int players);
    ~Estagio();
    Estagio(const Estagio &) = delete;
    Estagio &operator=(const Estagio &) = delete;
};
static_assert(sizeof(Estagio) == sizeof(EstagioState), "the stage's fields belong to EstagioState");

// The stage's quit flag, set on the timer thread (or the close button's) and polled by
// main: written and read atomically, though the record stays plain memory, copied whole.
inline void end_stage(EstagioState *stage) { __atomic_store_n(&stage->quit, 1, __ATOMIC_SEQ_CST); }
inline bool stage_ended(const EstagioState *stage) { return __atomic_load_n(&stage->quit, __ATOMIC_SEQ_CST) != 0; }

// The one stage of the game, set by main right after construction.
extern Estagio *current_stage;

// Appends a character; called by the character constructor. A player's character
// is also remembered in player_characters.
void add_object(Estagio *stage, Boneco *b);
// Takes a character out of play: unlinks it, stops its timers, gives an enemy's place back.
void remove_object(Estagio *stage, Boneco *b);

// Frees the current stage with its buffer and its background, gives back the places
// of the enemies it still lists (the players are their owners'; call it while they live), and clears
// current_stage. The game never does: its stage ends with the process. A check of
// a replay, the tests and the benchmarks do, between games.
void free_current_stage(void);

#endif
