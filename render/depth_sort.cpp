// The depth sort: an in-place quicksort of the object list, every exchange through
// swap_objects so that the slots follow and characters in the air never move.
#include "render/render.h"

#include "characters/boneco.h"
#include "stage/estagio.h"

int depth_key(Estagio *stage, int i)
{
    return stage->objects[i]->y + stage->objects[i]->frame_height;
}

// Exchanges entries i and j, unless one of them is in the air.
static void swap_objects(Estagio *stage, int i, int j)
{
    Boneco *a = stage->objects[i], *b = stage->objects[j];
    if (a->jumping || b->jumping)
        return;
    if (a->kind == KIND_PLAYER_ONE)
        stage->p1_slot = j;
    if (a->kind == KIND_PLAYER_TWO)
        stage->p2_slot = j;
    if (b->kind == KIND_PLAYER_ONE)
        stage->p1_slot = i;
    if (b->kind == KIND_PLAYER_TWO)
        stage->p2_slot = i;
    a->slot = j;
    stage->objects[i] = b;
    b->slot = i;
    stage->objects[j] = a;
}

// Median of three; returns mid, whose key becomes the pivot.
static int choose_pivot(Estagio *stage, int lo, int hi)
{
    int mid = (lo + hi) / 2;
    if (depth_key(stage, mid) < depth_key(stage, lo))
        swap_objects(stage, lo, mid);
    if (depth_key(stage, hi) < depth_key(stage, lo))
        swap_objects(stage, lo, hi);
    if (depth_key(stage, hi) < depth_key(stage, mid))
        swap_objects(stage, mid, hi);
    swap_objects(stage, mid, hi - 1);
    return mid;
}

// Partitions lo ... hi around the key at index pivot; returns the pivot's final index.
static int partition(Estagio *stage, int lo, int hi, int pivot)
{
    int pivot_key = depth_key(stage, pivot);
    swap_objects(stage, pivot, hi);
    int store = lo;
    for (int j = lo; j < hi; j++) {
        if (depth_key(stage, j) < pivot_key) {
            swap_objects(stage, j, store);
            store += 1;
        }
    }
    swap_objects(stage, store, hi);
    return store;
}

void sort_by_depth(Estagio *stage, int lo, int hi)
{
    while (hi > lo) {
        int p = choose_pivot(stage, lo, hi);
        int m = partition(stage, lo, hi, p);
        sort_by_depth(stage, lo, m - 1);
        lo = m + 1;
    }
}
