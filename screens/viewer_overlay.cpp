// The viewer's overlay; see viewer_overlay.h.
#include "screens/viewer_overlay.h"

#include <algorithm>
#include <cstdio>

#include "game/lettering.h"
#include "platform/present.h"
#include "render/render.h"
#include "stage/estagio.h"

// A time as minutes and seconds, "1:05".
static std::string clock_text(long ms)
{
    char text[32];
    long s = std::max(0L, ms) / 1000;
    snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string overlay_words(const ViewerState &v)
{
    return "REPLAY " + std::to_string(v.speed) + "\xC3\x97 " + clock_text(std::min(v.at_ms, v.length_ms)) + " / " +
           clock_text(v.length_ms);
}

int progress_pixels(const ViewerState &v, int width)
{
    if (v.length_ms <= 0)
        return width;
    long at = std::clamp(v.at_ms, 0L, v.length_ms);
    return (int)(at * width / v.length_ms);
}

void draw_viewer_overlay(BITMAP *b, const ViewerState &v)
{
    rectfill(b, OVERLAY_X0, OVERLAY_Y0, OVERLAY_X1, OVERLAY_Y1, makecol(20, 20, 28));
    rect(b, OVERLAY_X0, OVERLAY_Y0, OVERLAY_X1, OVERLAY_Y1, makecol(255, 226, 110));
    draw_big_text(b, overlay_words(v), OVERLAY_X0 + 10, OVERLAY_Y0 + 6, 2, makecol(255, 226, 110));
    if (v.paused)
        draw_big_text(b, "PAUSA", OVERLAY_X1 - 10 - big_text_width("PAUSA", 2), OVERLAY_Y0 + 6, 2,
                      makecol(255, 80, 80));
    const int x0 = OVERLAY_X0 + 10, x1 = OVERLAY_X1 - 10, y0 = OVERLAY_Y0 + 30, y1 = OVERLAY_Y1 - 8;
    rect(b, x0, y0, x1, y1, makecol(230, 230, 240));
    int filled = progress_pixels(v, x1 - x0 - 3);
    if (filled > 0)
        rectfill(b, x0 + 2, y0 + 2, x0 + 1 + filled, y1 - 2, makecol(120, 230, 255));
}

// The overlay on a frame being composed.
static void overlay_frame(BITMAP *frame)
{
    ViewerState v;
    if (viewer_state(&v))
        draw_viewer_overlay(frame, v);
}

// Pause held or let go: no frame follows while it holds, so the last one is shown again
// with the overlay as it now stands.
static void overlay_paused(void)
{
    if (!current_stage || !current_stage->buffer)
        return;
    overlay_frame(current_stage->buffer);
    present(current_stage->buffer);
}

void show_viewer_overlay(void)
{
    frame_overlay = overlay_frame;
    viewer_pause_changed = overlay_paused;
}
