// Frame composition.
#include "render/render.h"

#include <allegro.h>

#include <cstdio>

#include "characters/boneco.h"
#include "platform/step_output.h"
#include "platform/trace.h"
#include "stage/assist.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"

// Name and health of a player, in blue at its corner of the head-up display.
static void draw_hud(BITMAP *buffer, const Boneco *c)
{
    int left = c->kind == KIND_PLAYER_ONE ? 0 : 500;
    int blue = makecol(0, 0, 255);
    char health[16];
    sprintf(health, "%d", c->health);
    textout_ex(buffer, font, c->name, left, 0, blue, -1);
    textout_ex(buffer, font, health, left, 10, blue, -1);
}

// Draws listed character i with its three trace lines, unless it reaches past the
// right or bottom edge; a step that is not seen only traces them.
static void draw_character(BITMAP *buffer, const Boneco *c, int i, bool seen)
{
    if (c->x + c->frame_width > FRAME_W || c->y + c->frame_height > FRAME_H)
        return;
    trace("Vou jogar %d%s no buffer  de posicao %d no array\n", c->kind, c->name, i);
    trace("Na posicao ( %d,%d)\n", c->x, c->y);
    if (seen)
        draw_sprite(buffer, c->image, c->x, c->y);
    trace("Joguei %d%s no buffer  de posicao %d no array\n", c->kind, c->name, i);
}

// "AJUDA" in a small dark box at the bottom left corner while the assist is on, so that no
// one takes an assisted game for the written one.
static void draw_assist_mark(BITMAP *buffer)
{
    rectfill(buffer, ASSIST_MARK_X0, ASSIST_MARK_Y0, ASSIST_MARK_X1, ASSIST_MARK_Y1, makecol(ASSIST_MARK_BOX[0], ASSIST_MARK_BOX[1], ASSIST_MARK_BOX[2]));
    textout_ex(buffer, font, "AJUDA", ASSIST_MARK_X0 + 4, ASSIST_MARK_Y0 + 4, makecol(ASSIST_MARK_TEXT[0], ASSIST_MARK_TEXT[1], ASSIST_MARK_TEXT[2]), -1);
}

void (*frame_overlay)(BITMAP *frame) = nullptr;
bool frames_shown = true;

void render_frame(void)
{
    Estagio *stage = current_stage;
    render_busy = true;
    bool seen = step_seen();   // a step played again sorts and traces, and draws nothing
    if (seen) {
        clear_bitmap(stage->buffer);
        masked_blit(stage->background->image, stage->buffer, stage->background->scroll_x, 0, 0, 0, FRAME_W, FRAME_H);
    }
    sort_by_depth(stage, 0, stage->count - 1);
    for (int i = 0; i < stage->count; i++) {
        const Boneco *c = stage->objects[i];
        if (seen && (c->kind == KIND_PLAYER_ONE || c->kind == KIND_PLAYER_TWO))
            draw_hud(stage->buffer, c);
        draw_character(stage->buffer, c, i, seen);
    }
    if (seen && assist_on())
        draw_assist_mark(stage->buffer);
    if (seen && frame_overlay)
        frame_overlay(stage->buffer);
    if (seen && frames_shown)
        show_step_picture(stage->buffer);
    render_busy = false;
}
