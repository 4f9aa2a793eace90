// End-to-end test of the window as the desktop sees it: its class, its icon, its title.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace e2e;

namespace {

// The sizes of icons in a _NET_WM_ICON value (width, height, pixels, again); an empty
// list when the value is cut short.
std::vector<std::pair<unsigned long, unsigned long>> icon_sizes(const unsigned long *v, unsigned long n)
{
    std::vector<std::pair<unsigned long, unsigned long>> sizes;
    for (unsigned long at = 0; at + 2 <= n;) {
        unsigned long w = v[at], h = v[at + 1];
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || at + 2 + w * h > n)
            return {};
        sizes.push_back({w, h});
        at += 2 + w * h;
    }
    return sizes;
}

class DesktopE2E : public GameSession {};

TEST_F(DesktopE2E, TheWindowHasTheGamesClassAndIconAndKeepsItsTitle)
{
    auto run = open_menu();
    ASSERT_TRUE(run);

    XClassHint hint = {nullptr, nullptr};
    ASSERT_TRUE(XGetClassHint(dpy_, w_, &hint)) << "no WM_CLASS";
    EXPECT_STREQ(hint.res_name, "quebrapau");
    EXPECT_STREQ(hint.res_class, "quebrapau");
    XFree(hint.res_name);
    XFree(hint.res_class);
    char *title = nullptr;
    ASSERT_TRUE(XFetchName(dpy_, w_, &title));
    EXPECT_STREQ(title, "Titulo");
    XFree(title);

    Atom type = None;
    int format = 0;
    unsigned long n = 0, left = 0;
    unsigned char *data = nullptr;
    ASSERT_EQ(XGetWindowProperty(dpy_, w_, XInternAtom(dpy_, "_NET_WM_ICON", False), 0, 1 << 20, False,
                                 XA_CARDINAL, &type, &format, &n, &left, &data),
              Success);
    ASSERT_TRUE(data) << "no _NET_WM_ICON";
    EXPECT_EQ(type, XA_CARDINAL);
    EXPECT_EQ(format, 32);
    const unsigned long *v = reinterpret_cast<const unsigned long *>(data);
    const auto sizes = icon_sizes(v, n);
    EXPECT_EQ(sizes, (std::vector<std::pair<unsigned long, unsigned long>>{{16, 16}, {32, 32}, {48, 48}}));
    if (sizes.size() == 3) {
        // The 48-pixel icon: its middle opaque, its corner clear (a rounded tile), and many colours.
        const unsigned long *px = v + 2 + 16 * 16 + 2 + 32 * 32 + 2;
        // Xlib hands 32-bit items over as longs, sign-extended: the low 32 bits are the pixel.
        auto alpha = [](unsigned long argb) { return (argb & 0xffffffffUL) >> 24; };
        EXPECT_EQ(alpha(px[24 * 48 + 24]), 0xffu);
        EXPECT_EQ(alpha(px[0]), 0u);
        std::set<unsigned long> colours;
        for (int i = 0; i < 48 * 48; i++)
            colours.insert(px[i] & 0xffffffffUL);
        EXPECT_GT(colours.size(), 20u);
    }
    XFree(data);
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
}

}   // namespace
