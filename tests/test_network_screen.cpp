// The network screen over its state: its keys, the address line, the choice among
// the games found, where Enter joins, the refusals in words, and what it draws.
#include <gtest/gtest.h>

#include <allegro.h>

#include "net/link.h"
#include "screens/network_screen.h"
#include "support/fixtures.h"
#include "support/net_links.h"

namespace {

const uint32_t HOME = 0x0100007f, OTHER = 0x0200000a;   // 127.0.0.1, 10.0.0.2

// Builds a game found at host on port 24642 whose answer carries version, then machine, then true;
// the tests tell games apart by host and machine alone.
FoundGame game_at(uint32_t host, const char *machine, const char *version = "1.0.0")
{
    FoundGame g;
    g.host = host;
    g.port = 24642;
    g.answer = {version, machine, true};
    return g;
}

// A state already on the finding list, which typing, Tab and the rows need; its version equals
// game_at's default, so only a row given another version counts as another version.
NetworkState finding(void)
{
    NetworkState s;
    s.mode = NetworkMode::FINDING;
    s.port = 24642;
    s.version = "1.0.0";
    return s;
}

// In the default state typed characters are dropped, H and J pick a role, Enter does nothing and
// Escape leaves; in each of the three busy modes Escape answers STOP instead, and J is refused
// while hosting.
TEST(NetworkScreen, HHostsJFindsAndEscapeStepsBack)
{
    NetworkState s;
    network_type(&s, 'x');
    EXPECT_EQ(s.typed, "") << "nothing is typed before the list";
    EXPECT_EQ(network_press(&s, KEY_H), NetworkAction::HOST);
    EXPECT_EQ(network_press(&s, KEY_J), NetworkAction::FIND);
    EXPECT_EQ(network_press(&s, KEY_ENTER), NetworkAction::NONE);
    EXPECT_EQ(network_press(&s, KEY_ESC), NetworkAction::LEAVE);
    for (NetworkMode m : {NetworkMode::HOSTING, NetworkMode::FINDING, NetworkMode::JOINING}) {
        s.mode = m;
        EXPECT_EQ(network_press(&s, KEY_ESC), NetworkAction::STOP);
    }
    s.mode = NetworkMode::HOSTING;
    EXPECT_EQ(network_press(&s, KEY_J), NetworkAction::NONE) << "no finding while hosting";
}

TEST(NetworkScreen, TheAddressLineTakesAnAddressAndAPortAndBackspaceEdits)
{
    NetworkState s = finding();
    // Of these characters, space, '/' and '_' are dropped, while digits, letters, '.', ':' and '-'
    // are kept, giving the line checked next.
    for (char c : std::string("10.0.0.2:24 642/x_Y-z"))
        network_type(&s, c);
    EXPECT_EQ(s.typed, "10.0.0.2:24642xY-z");
    network_press(&s, KEY_BACKSPACE);
    network_press(&s, KEY_BACKSPACE);
    EXPECT_EQ(s.typed, "10.0.0.2:24642xY");
    // Typing stops adding at ADDRESS_CHARS characters, and Backspace on an empty line leaves it
    // empty; Enter then still answers JOIN, and whether there is anything to join is
    // join_address's answer, tested below.
    for (int i = 0; i < 100; i++)
        network_type(&s, '1');
    EXPECT_EQ(s.typed.size(), ADDRESS_CHARS);
    for (int i = 0; i < 100; i++)
        network_press(&s, KEY_BACKSPACE);
    EXPECT_EQ(s.typed, "");
    EXPECT_EQ(network_press(&s, KEY_ENTER), NetworkAction::JOIN);
}

TEST(NetworkScreen, TabWatchesWhereEnterWouldJoinAndOnlyOnTheList)
{
    NetworkState s = finding();
    // The Tab character is not typed into the line, and on the list the Tab key answers WATCH,
    // clears any note set before it and leaves the typed address joinable; in the three other
    // modes it gives anything but WATCH.
    for (char c : std::string("casa\t"))
        network_type(&s, c);
    EXPECT_EQ(s.typed, "casa");   // Tab is no character of the address
    s.note = "NINGUEM RESPONDEU";
    EXPECT_EQ(network_press(&s, KEY_TAB), NetworkAction::WATCH);
    EXPECT_EQ(s.note, "");
    std::string host, fault;
    uint16_t port = 0;
    ASSERT_TRUE(join_address(s, &host, &port, &fault)) << fault;
    EXPECT_EQ(host, "casa");
    for (NetworkMode mode : {NetworkMode::CHOOSE, NetworkMode::HOSTING, NetworkMode::JOINING}) {
        s.mode = mode;
        EXPECT_NE(network_press(&s, KEY_TAB), NetworkAction::WATCH) << (int)mode;
    }
}

TEST(NetworkScreen, NoRowIsChosenUntilThePlayerMovesToItAndTheChoiceStaysOnItsGame)
{
    // chosen is an index into the rows, -1 for none, and a list that arrives never chooses a row.
    // Trace: Down from -1 gives 0, Down again 1 (b); when a goes, b is index 0; Up from 0 in two
    // rows wraps to 1 (c); when c goes, chosen becomes -1, not a neighbour; Up from -1 gives the
    // last row.
    NetworkState s = finding();
    network_found(&s, {});
    EXPECT_EQ(s.chosen, -1);
    network_found(&s, {game_at(HOME, "a")});
    EXPECT_EQ(s.chosen, -1) << "a row that shows is not chosen for the player";
    std::string host, fault;
    uint16_t port = 0;
    EXPECT_FALSE(join_address(s, &host, &port, &fault)) << "Enter joins nothing yet";
    network_found(&s, {game_at(HOME, "a"), game_at(OTHER, "b"), game_at(OTHER + 1, "c")});
    network_press(&s, KEY_DOWN);
    EXPECT_EQ(s.chosen, 0) << "Down from no choice: the first row";
    network_press(&s, KEY_DOWN);
    EXPECT_EQ(s.chosen, 1);
    network_found(&s, {game_at(OTHER, "b"), game_at(OTHER + 1, "c")});
    EXPECT_EQ(s.chosen, 0) << "still b, after a row above it went";
    network_press(&s, KEY_UP);
    EXPECT_EQ(s.chosen, 1) << "round the list";
    network_found(&s, {game_at(OTHER, "b")});
    EXPECT_EQ(s.chosen, -1) << "its game gone: nothing chosen";
    network_press(&s, KEY_UP);
    EXPECT_EQ(s.chosen, 0) << "Up from no choice: the last row";
}

TEST(NetworkScreen, ARowShowsTheAddressItsAnswerCameFromAndANameCannotPoseAsOne)
{
    Answer posing;
    // A name and version that imitate a row's own address and version note, to show that
    // found_row_text puts the answer's real source address first.
    std::vector<uint8_t> bytes = answer_bytes({"1.0.0) (CHEIO", "127.0.0.1:24642  (CHEIO)", true});
    ASSERT_TRUE(read_answer(bytes.data(), bytes.size(), &posing));
    FoundGame g = game_at(OTHER, "");
    g.answer = posing;
    std::string row = found_row_text(g, "1.0.0");
    EXPECT_EQ(row, "10.0.0.2:24642  [127.0.0.1?24642???CHEIO?]  (VERSAO 1.0.0???CHEIO)");
    EXPECT_EQ(row.find("127.0.0.1:"), std::string::npos) << row;
    EXPECT_EQ(found_row_text(game_at(OTHER, "casa-da-ana"), "1.0.0"), "10.0.0.2:24642  [casa-da-ana]");
}

TEST(NetworkScreen, EnterJoinsTheTypedAddressOrElseTheRowChosen)
{
    struct Case {
        const char *typed;
        bool row;
        bool ok;
        const char *host;
        uint16_t port;
    };
    // A typed address wins over the chosen row, a missing port means 24642, and a refusal comes
    // for an empty line with no row, an empty, zero or over-65535 port, a second colon, or no host
    // before the colon.
    const Case cases[] = {
        {"127.0.0.1", false, true, "127.0.0.1", 24642},
        {"casa:5000", true, true, "casa", 5000},
        {"", true, true, "10.0.0.2", 24642},
        {"", false, false, "", 0},
        {"casa:", false, false, "", 0},
        {"casa:0", false, false, "", 0},
        {"casa:65536", false, false, "", 0},
        {"casa:1:2", false, false, "", 0},
        {":5000", false, false, "", 0},
    };
    for (const Case &c : cases) {
        NetworkState s = finding();
        s.typed = c.typed;
        if (c.row) {
            network_found(&s, {game_at(OTHER, "b")});
            network_press(&s, KEY_DOWN);
        }
        std::string host, fault;
        uint16_t port = 0;
        // Every refusal must also leave words in fault for the screen to show.
        ASSERT_EQ(join_address(s, &host, &port, &fault), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.typed;
            EXPECT_EQ(port, c.port) << c.typed;
        } else {
            EXPECT_FALSE(fault.empty()) << c.typed;
        }
    }
}

TEST(NetworkScreen, TheLinksRefusalsAreShownInWords)
{
    using namespace netlinks;
    // Real links: a joiner of version 0.0.1 is refused by the host; then, with a pair greeted, a
    // third joiner is refused; refusal_words turns each reason, and two reasons given as text,
    // into the screen's words with the version or address kept.
    std::unique_ptr<NetLink> host = make_host(), other = make_joiner(host->port(), "0.0.1");
    poll_until({host.get(), other.get()}, [&] { return other->state() == LinkState::REFUSED; }, 5000);
    EXPECT_EQ(refusal_words(other->reason()), "OUTRA VERSAO: " + VERSION + " LA, 0.0.1 AQUI") << other->reason();
    std::unique_ptr<NetLink> joiner, third;
    greet_pair(&host, &joiner, host->port());
    third = make_joiner(host->port());
    poll_until({host.get(), joiner.get(), third.get()}, [&] { return third->state() == LinkState::REFUSED; }, 5000);
    EXPECT_EQ(refusal_words(third->reason()), "O JOGO JA TEM SEUS DOIS JOGADORES") << third->reason();
    EXPECT_EQ(refusal_words("no game answered at 10.0.0.2:24642"), "NINGUEM RESPONDEU EM 10.0.0.2:24642");
    EXPECT_EQ(refusal_words("refused by x:1: not greeted as this game"), "O JOGO EM x:1 RECUSOU A ENTRADA");
}

// Pixels of colour in the band of the picture from y0 to y1.
int pixels_of(BITMAP *b, int colour, int y0, int y1)
{
    // Compares each pixel's value with getpixel across every column of rows y0 up to but not
    // including y1, so 0 means the colour is absent from that band.
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < b->w; x++)
            n += getpixel(b, x, y) == colour;
    return n;
}

TEST_F(WorldTest, TheChosenRowStandsOutAndAGameOfAnotherVersionIsGreyed)
{
    NetworkState s = finding();
    network_found(&s, {game_at(HOME, "sala"), game_at(OTHER, "quarto", "0.9")});
    // The bands 175-200 and 215-240 are where the first and second rows are expected to be drawn,
    // and more than 100 pixels of a colour counts as a row drawn in it.
    BITMAP *b = create_bitmap(1024, 768);
    int chosen = makecol(120, 230, 255), grey = makecol(120, 120, 130);
    draw_network(b, s);
    EXPECT_EQ(pixels_of(b, chosen, 175, 240), 0) << "nothing chosen before the player moves";
    network_press(&s, KEY_DOWN);
    draw_network(b, s);
    EXPECT_GT(pixels_of(b, chosen, 175, 200), 100) << "the first row, chosen";
    EXPECT_EQ(pixels_of(b, chosen, 215, 240), 0);
    EXPECT_GT(pixels_of(b, grey, 215, 240), 100) << "the second row, another version";
    // Once anything is typed, Enter would join the address, so the chosen row loses its highlight.
    s.typed = "1";
    draw_network(b, s);
    EXPECT_EQ(pixels_of(b, chosen, 175, 200), 0) << "a typed address is joined, not the row";
    destroy_bitmap(b);
}

}   // namespace
