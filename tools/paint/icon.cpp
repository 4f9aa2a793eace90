// From 48 pixels up the icon is a stack of outlined shapes in a unit square, each
// lit as a rounded solid and banded into tones as the fighters are, sampled several
// times a pixel. The 16 and 32 pixel icons are laid by hand, letter by letter, so
// that the head, the red band and the white fist stay crisp and readable.
#include "icon.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "raster.h"
#include "solids.h"

namespace paint {
namespace {

struct P {
    float x, y;
};

// Distance to a shape's edge (negative inside) and the surface's slope there.
struct Hit {
    float d;
    float nx, ny;
};

// The icon's colours: the first player's fighter at dusk.
const Material SKIN = make_material({176, 112, 70});
const Material HAIR = make_material({40, 32, 30}, 0.25f);
const Material BAND = make_material({206, 36, 40});
const Material VEST = make_material({28, 150, 140});
const Material WRAPS = make_material({236, 232, 220}, 0.2f);
const Rgb OUTLINE{12, 6, 22};
const Rgb DUSK[] = {{64, 26, 96}, {120, 34, 100}, {214, 76, 64}, {252, 178, 78}};

// An ellipse of radii rx, ry turned by ang.
Hit ellipse(P p, P c, float rx, float ry, float ang)
{
    float ca = std::cos(ang), sa = std::sin(ang);
    float dx = p.x - c.x, dy = p.y - c.y;
    float u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
    float k = std::sqrt(u * u + v * v);
    return Hit{(k - 1) * std::min(rx, ry), u * ca - v * sa, u * sa + v * ca};
}

// A tapered rounded bar from a (radius ra) to b (radius rb).
Hit capsule(P p, P a, P b, float ra, float rb)
{
    float abx = b.x - a.x, aby = b.y - a.y;
    float t = clampf(((p.x - a.x) * abx + (p.y - a.y) * aby) / std::max(abx * abx + aby * aby, 1e-9f), 0, 1);
    float r = lerpf(ra, rb, t);
    float dx = p.x - (a.x + abx * t), dy = p.y - (a.y + aby * t);
    float l = std::sqrt(dx * dx + dy * dy);
    return Hit{l - r, dx / r, dy / r};
}

// A box of half sizes hx, hy with corners rounded by r, centred on c.
Hit rounded_box(P p, P c, float hx, float hy, float r)
{
    float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    return Hit{d, (p.x - c.x) / hx, (p.y - c.y) / hy};
}

// Light from the upper left, in front, banded into the four tones.
Rgb lit(const Material &t, const Hit &h)
{
    float nx = clampf(h.nx, -1, 1), ny = clampf(h.ny, -1, 1);
    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    float s = -0.52f * nx - 0.58f * ny + 0.63f * nz;
    return t.tone[s > 0.75f ? 3 : s > 0.1f ? 2 : s > -0.35f ? 1 : 0];
}

// One shape of the stack: where it is, what colour a point inside takes, and
// whether it carries the dark outline.
struct Layer {
    std::function<Hit(P)> shape;
    std::function<Rgb(P, const Hit &)> fill;
    bool outlined;
    int family = 0; // an outline never cuts into an earlier shape of its own family
};

Layer solid(std::function<Hit(P)> shape, const Material &t, bool outlined = true)
{
    return Layer{std::move(shape), [&t](P, const Hit &h) { return lit(t, h); }, outlined};
}

Layer flat(std::function<Hit(P)> shape, Rgb c)
{
    return Layer{std::move(shape), [c](P, const Hit &) { return c; }, false};
}

// The rounded tile: dusk sky behind everything, with a banded setting sun.
Hit tile(P p) { return rounded_box(p, {0.5f, 0.5f}, 0.47f, 0.47f, 0.2f); }

Rgb sky(P p, bool sun)
{
    float t = clampf((p.y - 0.03f) / 0.94f, 0, 1) * 3;
    int i = std::min(int(t), 2);
    Rgb c = mix(DUSK[i], DUSK[i + 1], t - i);
    float dx = p.x - 0.62f, dy = p.y - 0.6f;
    bool band = p.y > 0.55f && std::fmod(p.y - 0.55f, 0.1f) < 0.025f;
    if (sun && dx * dx + dy * dy < 0.3f * 0.3f && !band)
        c = mix(Rgb{255, 236, 120}, Rgb{240, 90, 70}, clampf((p.y - 0.3f) / 0.6f, 0, 1));
    return c;
}

const P HEAD{0.43f, 0.44f};
const int HEAD_FAMILY = 1;
const float HEAD_RX = 0.25f, HEAD_RY = 0.27f;

// A point on the head in its own proportions (u forward, v down).
P on_head(float u, float v) { return P{HEAD.x + u * HEAD_RX, HEAD.y + v * HEAD_RY}; }

// The band's middle line across the brow, in the head's proportions.
float band_v(float u) { return -0.47f + 0.1f * u; }

// Hair over the crown, skin below the band.
Rgb head_fill(P p, const Hit &h)
{
    float u = (p.x - HEAD.x) / HEAD_RX, v = (p.y - HEAD.y) / HEAD_RY;
    if (v < band_v(u))
        return lit(HAIR, h);
    return lit(SKIN, h);
}

// Spiky hair standing up out of the band, swept back.
void hair(std::vector<Layer> &l)
{
    const float spikes[][4] = {{-0.7f, -0.55f, -1.05f, -1.0f}, {-0.25f, -0.75f, -0.45f, -1.3f},
                               {0.25f, -0.75f, 0.15f, -1.25f}, {0.65f, -0.6f, 0.75f, -0.95f}};
    for (const auto &s : spikes) {
        P a = on_head(s[0], s[1]), b = on_head(s[2], s[3]);
        Layer spike = solid([=](P p) { return capsule(p, a, b, 0.09f, 0.015f); }, HAIR);
        spike.family = HEAD_FAMILY;
        l.push_back(spike);
    }
}

// The face: two glaring eyes under heavy brows, a nose, teeth clenched.
void face(std::vector<Layer> &l)
{
    for (float u : {-0.05f, 0.5f}) {
        P eye = on_head(u, -0.05f);
        l.push_back(flat([=](P p) { return ellipse(p, eye, 0.042f, 0.03f, 0); }, Rgb{245, 245, 240}));
        l.push_back(flat([=](P p) { return ellipse(p, {eye.x + 0.016f, eye.y}, 0.02f, 0.024f, 0); }, Rgb{20, 20, 30}));
    }
    // brows meet low over the nose
    l.push_back(flat([](P p) { return capsule(p, on_head(-0.28f, -0.25f), on_head(0.18f, -0.13f), 0.028f, 0.03f); },
                     OUTLINE));
    l.push_back(flat([](P p) { return capsule(p, on_head(0.78f, -0.25f), on_head(0.32f, -0.13f), 0.028f, 0.03f); },
                     OUTLINE));
    l.push_back(flat([](P p) { return capsule(p, on_head(0.33f, 0.05f), on_head(0.38f, 0.28f), 0.018f, 0.026f); },
                     SKIN.tone[0]));
    l.push_back(Layer{[](P p) { return rounded_box(p, on_head(0.36f, 0.54f), 0.07f, 0.028f, 0.012f); },
                      [](P p, const Hit &) {
                          return std::fmod(p.x + 0.5f, 0.028f) < 0.006f ? Rgb{150, 140, 130} : Rgb{240, 236, 222};
                      },
                      true});
}

// A wrapped fist thrown towards the viewer: four knuckles and a thumb across them,
// on a forearm coming up from the corner.
void fist(std::vector<Layer> &l)
{
    const P c{0.73f, 0.74f};
    l.push_back(solid([](P p) { return capsule(p, {0.98f, 1.1f}, {0.8f, 0.86f}, 0.11f, 0.1f); }, WRAPS));
    l.push_back(solid([=](P p) { return rounded_box(p, c, 0.18f, 0.15f, 0.075f); }, WRAPS));
    for (int i = 1; i < 4; ++i) {
        float x = c.x - 0.18f + i * 0.09f;
        l.push_back(flat([=](P p) { return capsule(p, {x, c.y - 0.14f}, {x, c.y - 0.03f}, 0.009f, 0.009f); },
                         OUTLINE));
    }
    l.push_back(solid([=](P p) { return capsule(p, {c.x - 0.13f, c.y + 0.05f}, {c.x + 0.07f, c.y + 0.04f}, 0.055f,
                                                0.05f); },
                      WRAPS));
}

// The icon from the back to the front.
std::vector<Layer> icon_layers()
{
    std::vector<Layer> l;
    l.push_back(Layer{tile, [](P p, const Hit &) { return sky(p, true); }, false});
    // the vest's shoulders and the neck, then the headband's tails trailing behind
    l.push_back(solid([](P p) { return ellipse(p, {0.4f, 1.06f}, 0.42f, 0.25f, 0); }, VEST));
    l.push_back(solid([](P p) { return capsule(p, {0.42f, 0.62f}, {0.41f, 0.84f}, 0.13f, 0.14f); }, SKIN));
    P knot = on_head(-0.92f, band_v(-0.92f));
    l.push_back(solid([=](P p) { return capsule(p, knot, {0.08f, 0.2f}, 0.05f, 0.028f); }, BAND));
    l.push_back(solid([=](P p) { return capsule(p, knot, {0.08f, 0.45f}, 0.05f, 0.028f); }, BAND));
    l.push_back(solid([](P p) { return ellipse(p, on_head(-0.95f, 0.08f), 0.05f, 0.07f, 0); }, SKIN)); // the ear
    auto head = [](P p) { return ellipse(p, HEAD, HEAD_RX, HEAD_RY, 0); };
    l.push_back(Layer{head, head_fill, true, HEAD_FAMILY});
    hair(l);
    // the band across the brow, over the roots of the hair
    auto band = [=](P p) {
        Hit h = head(p);
        float u = (p.x - HEAD.x) / HEAD_RX, v = (p.y - HEAD.y) / HEAD_RY;
        h.d = std::max(h.d, (std::fabs(v - band_v(u)) - 0.16f) * HEAD_RY);
        return h;
    };
    l.push_back(Layer{band, [](P, const Hit &h) { return lit(BAND, h); }, false, HEAD_FAMILY});
    face(l);
    fist(l);
    return l;
}

// The colour of one sample: the topmost layer that covers it, or its outline.
// Samples outside the tile are transparent; the tile's rim goes over everything.
bool sample(const std::vector<Layer> &layers, P p, float line, Rgb &out)
{
    Hit t = tile(p);
    if (t.d >= 0)
        return false;
    out = OUTLINE;
    if (t.d > -line)
        return true;
    int family = 0;
    for (const Layer &l : layers) {
        Hit h = l.shape(p);
        if (h.d < 0) {
            out = l.fill(p, h);
            family = l.family;
        } else if (l.outlined && h.d < line && (l.family == 0 || l.family != family)) {
            out = OUTLINE;
            family = 0;
        }
    }
    return true;
}

// The two smallest sizes are laid pixel by pixel, since a sampled picture of them is mush.
// '.' clear, 'k' the sky at that row, '#' outline, 'e' the white of an eye;
// per material the capital is its light tone, the lower case its base tone and
// a third letter its shadow: hair h H, band r R s, skin f F g, wraps w W x, vest v V.
const char *const ICON_16[] = {
    ".kkkkkkkkkkkkkk.",
    "kkkk#kk#kk#kkkkk",
    "kkk#h##h##h#kkkk",
    "kk#hHHhhhhhh#kkk",
    "rr#RRRRRRRRR#kkk",
    "kr#rrrrrrrrs#kkk",
    "rk#f##ff##fg#kkk",
    "kk#fe#ffe#fg#kkk",
    "kk#Fffffg######k",
    "kk#ffffg#WWWWW#k",
    "kk#ff##f#wwwwW#k",
    "kkk#fffg#xxxww#k",
    "kkkk#ff#xwwwwx#k",
    "kkk#ffff#######k",
    "k##vVVvvvv#vvv#k",
    ".#vvvvvvvvvvvvv.",
};

// The colour a letter of a laid picture stands for at row y of a picture n pixels high.
bool laid_colour(char ch, int y, int n, Rgb &out)
{
    struct Key {
        char ch;
        Rgb c;
    };
    const Key keys[] = {{'#', OUTLINE},      {'h', HAIR.tone[2]},  {'H', HAIR.tone[3]},  {'r', BAND.tone[2]},
                        {'R', BAND.tone[3]}, {'s', BAND.tone[1]},  {'f', SKIN.tone[2]},  {'F', SKIN.tone[3]},
                        {'g', SKIN.tone[1]}, {'w', WRAPS.tone[2]}, {'W', WRAPS.tone[3]}, {'x', WRAPS.tone[1]},
                        {'v', VEST.tone[2]}, {'V', VEST.tone[3]},  {'e', Rgb{245, 245, 240}}};
    if (ch == 'k') {
        out = sky(P{0.5f, (y + 0.5f) / n}, false);
        return true;
    }
    for (const Key &k : keys)
        if (k.ch == ch) {
            out = k.c;
            return true;
        }
    return false;
}

// The next size up is laid by hand too: the same head with room for angry eyes,
// clenched teeth, two trailing tails and the knuckles of the fist.
const char *const ICON_32[] = {
    "...##########################...",
    ".##kkkkkkk#kk#h#kk#kkkkkkkkkk##.",
    ".#kkkkkkk#h#k#h#k#h#kkkkkkkkkk#.",
    "#kkkkkk#k#h##hhh##h#k#kkkkkkkkk#",
    "##kkkk#h#hhhhhhhhhhh#h#kkkkkkkk#",
    "###kkk#h#hHhhHHhhhhh#h#kkkkkkkk#",
    "#r##k#hhHHhHhhhhhHhhhhh#kkkkkkk#",
    "#sr##k#hHhhhhhhhhhhhhhh#kkkkkkk#",
    "##sr###hhhhhhhhhhhhhh##kkkkkkkk#",
    "#k#sr#RRRRRRRRRRRRRRRR#kkkkkkkk#",
    "#kk#rrrrrrrrrrrrrrrrrr#kkkkkkkk#",
    "#k##rrrrrrrrrrrrrrrrrrr#kkkkkkk#",
    "###r#ssssssssssssssssss#kkkkkkk#",
    "##rr#fff##fffffffff##gg#kkkkkkk#",
    "#rr##ffFFf##fffff##gggg#kkkkkkk#",
    "#r#k#ffFfee#ffffff#eegg#kkkkkkk#",
    "##kk#ffffffffffgfffgggg#kkkkkkk#",
    "#kkk#ffffffffffgfff###########k#",
    "#kkkk#ffffffffggff##WWWWWWWWW###",
    "#kkkk#ffff#######f#Wwxwwxwwxwx##",
    "#kkkk##fff#eexee#f#Wwxwwxwwxwx##",
    "#kkkkk#fff#######f#Wwxwwxwwxwx##",
    "#kkkkkk#ffffffffff#Wwwwwwwwwwx##",
    "#kkkkkkk#fffffffff#Wwwwwwwwwwx##",
    "#kkkkkkk###ffffff##xxxxxxxxxwx##",
    "#kkkkkkk#ff########WWWWWWWxwwx##",
    "###################Wwwwwwwwwwx##",
    "#VVVVVVVVVVvvvvvvv##xxxxxxxxx###",
    "#vvvvvvvvvvvvvvvvvv###########v#",
    "#vvvvvvvvvvvvvvvvvvvvv#Wwwwwwxx#",
    "#vvvvvvvvvvvvvvvvvvvvv#Wwwwwwx#.",
    "##############################..",
};

// Lays a picture drawn letter by letter.
BITMAP *laid_icon(const char *const *rows, int n)
{
    BITMAP *out = create_bitmap_ex(32, n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb c{0, 0, 0};
            bool in = laid_colour(rows[y][x], y, n, c);
            putpixel(out, x, y, makeacol32(c.r, c.g, c.b, in ? 255 : 0));
        }
    return out;
}

const int SAMPLES = 4; // samples a side of each pixel

// What the samples of one pixel saw: their colours and how many fell inside the tile.
struct PixelSamples {
    Rgb colour[SAMPLES * SAMPLES];
    bool inside[SAMPLES * SAMPLES];
};

// Samples one pixel of the icon at size pixels SAMPLES by SAMPLES times.
PixelSamples samples_of(const std::vector<Layer> &layers, int x, int y, int size, float line)
{
    PixelSamples s;
    for (int i = 0; i < SAMPLES * SAMPLES; ++i) {
        P p{(x + (i % SAMPLES + 0.5f) / SAMPLES) / size, (y + (i / SAMPLES + 0.5f) / SAMPLES) / size};
        s.colour[i] = OUTLINE;
        s.inside[i] = sample(layers, p, line, s.colour[i]);
    }
    return s;
}

// A pixel averages the samples inside and is as opaque as they are many.
int pixel_of(const PixelSamples &s)
{
    float r = 0, g = 0, b = 0;
    int covered = 0;
    for (int i = 0; i < SAMPLES * SAMPLES; ++i)
        if (s.inside[i]) {
            r += s.colour[i].r;
            g += s.colour[i].g;
            b += s.colour[i].b;
            ++covered;
        }
    if (covered == 0)
        return makeacol32(0, 0, 0, 0);
    return makeacol32(int(r / covered + 0.5f), int(g / covered + 0.5f), int(b / covered + 0.5f),
                      covered * 255 / (SAMPLES * SAMPLES));
}

} // namespace

BITMAP *paint_icon(int size)
{
    if (size == 16)
        return laid_icon(ICON_16, 16);
    if (size == 32)
        return laid_icon(ICON_32, 32);
    const std::vector<Layer> layers = icon_layers();
    const float line = size / 28.0f / size; // the outline, a 28th of the icon wide
    BITMAP *out = create_bitmap_ex(32, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            putpixel(out, x, y, pixel_of(samples_of(layers, x, y, size, line)));
    return out;
}

} // namespace paint
