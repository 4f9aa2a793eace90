// The command line: every option, its values and its mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options.h"

namespace {

// One row of the table: the words after the program's name, the verdict expected, and the settings
// and message checked whenever the verdict is not BAD, HELP and VERSION included, which expect no
// message.
struct CommandLine {
    const char *name;
    std::vector<const char *> args;
    OptionsVerdict verdict;
    bool fullscreen;
    double scale;
    bool mute;
    const char *said = "";   // the message of a command line that plays
};

// Lets gtest name a failing parameter by its case name.
void PrintTo(const CommandLine &c, std::ostream *os) { *os << c.name; }

class OptionsTest : public ::testing::TestWithParam<CommandLine> {};

TEST_P(OptionsTest, ReadsTheCommandLine)
{
    const CommandLine &c = GetParam();
    // argv starts with a program name as main receives it; parse_options takes char **, so the
    // literals are cast.
    std::vector<char *> argv{const_cast<char *>("quebrapau")};
    for (const char *a : c.args)
        argv.push_back(const_cast<char *>(a));
    Options options;
    std::string message;
    EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &options, &message), c.verdict);
    // A refused line only promises a message; its settings are not checked.
    if (c.verdict == OptionsVerdict::BAD) {
        EXPECT_FALSE(message.empty());
        return;
    }
    EXPECT_EQ(options.fullscreen, c.fullscreen);
    EXPECT_DOUBLE_EQ(options.scale, c.scale);
    EXPECT_EQ(options.mute, c.mute);
    EXPECT_EQ(message, c.said);
}

// Defaults are a window, scale 1.0 and sound on. --scale takes its value as the next word or after
// '=', and the whole word must read as a number: 0.75 and 2 pass, 0.1, 9, 0 and nan do not. --help
// still keeps --mute. Stray words go into one message, each quoted, a newline shown as '?', but a
// later bad option still makes the line BAD.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsTest,
    ::testing::Values(
        CommandLine{"Nothing", {}, OptionsVerdict::PLAY, false, 1.0, false},
        CommandLine{"Everything", {"--fullscreen", "--mute", "--scale", "0.75"}, OptionsVerdict::PLAY, true, 0.75, true},
        CommandLine{"ScaleWithEquals", {"--scale=2"}, OptionsVerdict::PLAY, false, 2.0, false},
        CommandLine{"Help", {"--mute", "--help"}, OptionsVerdict::HELP, false, 1.0, true},
        CommandLine{"Version", {"--version"}, OptionsVerdict::VERSION, false, 1.0, false},
        CommandLine{"Unknown", {"--fast"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleMissing", {"--scale"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleNotANumber", {"--scale", "big"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleTrailing", {"--scale", "2x"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleTooSmall", {"--scale", "0.1"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleTooLarge", {"--scale", "9"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"ScaleNan", {"--scale", "nan"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"StrayWordsIgnored", {"notes.txt", "--mute", "-", "again"}, OptionsVerdict::PLAY, false, 1.0, true, "ignoring what is not an option: 'notes.txt' '-' 'again'"},
        CommandLine{"StrayWordOnOneLine", {"two\nlines"}, OptionsVerdict::PLAY, false, 1.0, false, "ignoring what is not an option: 'two?lines'"},
        CommandLine{"StrayWordThenUnknownOption", {"notes.txt", "-f"}, OptionsVerdict::BAD, false, 1.0, false},
        CommandLine{"StrayWordThenBadValue", {"notes.txt", "--scale", "0"}, OptionsVerdict::BAD, false, 1.0, false}),
    [](const ::testing::TestParamInfo<CommandLine> &info) { return std::string(info.param.name); });

// --host and --join: the role, the host and the port read, or the mistake.
struct NetCommandLine {
    // A line without a role expects port 0 and an empty host; a role without a port given expects
    // 24642.
    const char *name;
    std::vector<const char *> args;
    OptionsVerdict verdict;
    NetRole net;
    const char *host;
    int port;
};

void PrintTo(const NetCommandLine &c, std::ostream *os) { *os << c.name; }

class NetOptionsTest : public ::testing::TestWithParam<NetCommandLine> {};

TEST_P(NetOptionsTest, ReadsHostAndJoin)
{
    const NetCommandLine &c = GetParam();
    std::vector<char *> argv{const_cast<char *>("quebrapau")};
    for (const char *a : c.args)
        argv.push_back(const_cast<char *>(a));
    Options options;
    std::string message;
    // ASSERT stops a case at a wrong verdict, with the message printed, before its fields are
    // read.
    ASSERT_EQ(parse_options((int)argv.size(), argv.data(), &options, &message), c.verdict) << message;
    if (c.verdict == OptionsVerdict::BAD) {
        EXPECT_FALSE(message.empty());
        return;
    }
    EXPECT_EQ(options.net, c.net);
    EXPECT_EQ(options.join_host, c.host);
    EXPECT_EQ(options.port, c.port);
}

// --host takes an optional port, 1 to 65535, as the next word or after '='; --host --mute shows an
// option is not taken as its port. --join and --watch need a host, optionally with ':port', and
// refuse an option in its place, a port alone, an empty or too large port. Any two roles, or a
// role with --verify or --replay, are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NetOptionsTest,
    ::testing::Values(
        NetCommandLine{"OneMachine", {"--mute"}, OptionsVerdict::PLAY, NetRole::NONE, "", 0},
        NetCommandLine{"HostOnTheDefaultPort", {"--host", "--mute"}, OptionsVerdict::PLAY, NetRole::HOST, "", 24642},
        NetCommandLine{"HostOnAPort", {"--host", "5000"}, OptionsVerdict::PLAY, NetRole::HOST, "", 5000},
        NetCommandLine{"HostWithEquals", {"--host=65535"}, OptionsVerdict::PLAY, NetRole::HOST, "", 65535},
        NetCommandLine{"Join", {"--join", "box.local"}, OptionsVerdict::PLAY, NetRole::JOIN, "box.local", 24642},
        NetCommandLine{"JoinAPort", {"--join=10.0.0.2:7000"}, OptionsVerdict::PLAY, NetRole::JOIN, "10.0.0.2", 7000},
        NetCommandLine{"HostPortZero", {"--host", "0"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"HostPortTooLarge", {"--host", "65536"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"HostPortNotANumber", {"--host", "web"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinWithoutHost", {"--join"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinAnOption", {"--join", "--mute"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinOnlyAPort", {"--join", ":7000"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinBadPort", {"--join", "box:70000"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinEmptyPort", {"--join", "box:"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"HostAndJoin", {"--host", "--join", "box"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"Watch", {"--watch", "box.local"}, OptionsVerdict::PLAY, NetRole::WATCH, "box.local", 24642},
        NetCommandLine{"WatchAPort", {"--watch=10.0.0.2:7000"}, OptionsVerdict::PLAY, NetRole::WATCH, "10.0.0.2", 7000},
        NetCommandLine{"WatchWithoutHost", {"--watch"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"WatchAndJoin", {"--join", "box", "--watch", "box"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"WatchAndVerify", {"--watch", "box", "--verify", "a.replay"}, OptionsVerdict::BAD, NetRole::NONE, "", 0},
        NetCommandLine{"JoinAndReplay", {"--join", "box", "--replay", "a.replay"}, OptionsVerdict::BAD, NetRole::NONE, "", 0}),
    [](const ::testing::TestParamInfo<NetCommandLine> &info) { return std::string(info.param.name); });

// A long bad word is echoed cut to its first 80 characters.
TEST(OptionsMessage, ALongBadArgumentIsCutTo80Characters)
{
    // Two words of 10002 characters, far beyond the 80 kept, one as an unknown option and one as
    // --scale's value.
    const std::string word = "--" + std::string(10000, 'x');
    for (std::vector<std::string> args : {std::vector<std::string>{word}, {"--scale", word}}) {
        std::vector<char *> argv{const_cast<char *>("quebrapau")};
        // args is this iteration's own copy, and &a[0] gives the mutable char * that argv needs;
        // the strings outlive the call.
        for (std::string &a : args)
            argv.push_back(&a[0]);
        Options options;
        std::string message;
        EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &options, &message), OptionsVerdict::BAD);
        // The message quotes the first 80 characters followed by '...', and the whole message
        // stays under 200 characters.
        EXPECT_NE(message.find("'" + word.substr(0, 80) + "...'"), std::string::npos) << message.substr(0, 200);
        EXPECT_LT(message.size(), 200u);
    }
}

}   // namespace

// Parses args (after the program's name) into *options; returns the verdict.
static OptionsVerdict parse_words(std::vector<const char *> args, Options *options, std::string *message)
{
    // The same argv building as the table tests, for the tests below that check one field or one
    // message.
    std::vector<char *> argv{const_cast<char *>("quebrapau")};
    for (const char *a : args)
        argv.push_back(const_cast<char *>(a));
    return parse_options((int)argv.size(), argv.data(), options, message);
}

// The network reaches IPv4 only: every way of typing an IPv6 address says so in one line.
TEST(OptionsMessage, AControlCharacterInABadWordKeepsTheMessageOnOneLine)
{
    // Each bad word holds a newline, a carriage return or \x01: as an unknown option, a port, a
    // join port and a screen name.
    for (std::vector<std::string> args : {std::vector<std::string>{"--version\x01\n"}, {"--host", "1\n2"},
                                          {"--join", "box:9\n9"}, {"--screen", "opt\rions"}}) {
        std::vector<char *> argv{const_cast<char *>("quebrapau")};
        for (std::string &a : args)
            argv.push_back(&a[0]);
        Options options;
        std::string message;
        EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &options, &message), OptionsVerdict::BAD) << args[0];
        // None of those characters may reach the message, and a '?' must appear in it, where the
        // control characters are expected to show.
        EXPECT_EQ(message.find_first_of("\n\r\x01"), std::string::npos) << message;
        EXPECT_NE(message.find('?'), std::string::npos) << message;
    }
}

TEST(OptionsJoin, AnIPv6AddressIsOneClearLine)
{
    // Bare, bracketed, bracketed with a port, link-local and '='-joined forms of IPv6 all give
    // this one message.
    for (const char *address : {"::1", "[::1]", "[::1]:24642", "fe80::1", "--join=::1"}) {
        Options options;
        std::string message;
        std::vector<const char *> args{"--join", address};
        // An address starting with '-' already holds --join, so it goes as the only word.
        if (address[0] == '-')
            args = {address};
        EXPECT_EQ(parse_words(args, &options, &message), OptionsVerdict::BAD) << address;
        EXPECT_EQ(message, "IPv6 addresses are not supported: give an IPv4 address or a host name") << address;
    }
}

// --seed N: the seed of a live game, any 32-bit number; nothing else.
TEST(OptionsSeed, ReadsASeedOfThirtyTwoBits)
{
    Options plain;
    std::string message;
    // Without --seed, seed_given stays false.
    ASSERT_EQ(parse_words({"--mute"}, &plain, &message), OptionsVerdict::PLAY);
    EXPECT_FALSE(plain.seed_given);
    // Good seeds span 0 to 2^32 - 1, read alongside --host, which keeps its role.
    for (auto good : std::vector<std::pair<const char *, uint32_t>>{{"0", 0}, {"7", 7}, {"4294967295", 4294967295u}}) {
        Options options;
        ASSERT_EQ(parse_words({"--host", "--seed", good.first}, &options, &message), OptionsVerdict::PLAY) << message;
        EXPECT_TRUE(options.seed_given);
        EXPECT_EQ(options.seed, good.second);
        EXPECT_EQ(options.net, NetRole::HOST);
    }
    // Refused: 2^32, a sign of either kind, trailing letters, an empty word and a word; so are
    // --seed with no value and --seed alongside --verify.
    for (const char *bad : {"4294967296", "-1", "+3", "7x", "", "seven"}) {
        Options options;
        EXPECT_EQ(parse_words({"--seed", bad}, &options, &message), OptionsVerdict::BAD) << bad;
    }
    Options missing, with_replay;
    EXPECT_EQ(parse_words({"--seed"}, &missing, &message), OptionsVerdict::BAD);
    EXPECT_EQ(parse_words({"--seed", "3", "--verify", "a.replay"}, &with_replay, &message), OptionsVerdict::BAD);
}

namespace {

// --screen: the screen a desktop's action opens at start, or the mistake.
TEST(OptionsScreen, ReadsTheNamesOfTheScreensAndRefusesTheRest)
{
    // No --screen leaves NONE. A name is matched exactly and in lower case, as the next word or
    // after '=', and may not be empty, run together with --screen, or go with --replay or --host.
    const struct {
        std::vector<const char *> args;
        OptionsVerdict verdict;
        StartScreen screen;
    } cases[] = {
        {{}, OptionsVerdict::PLAY, StartScreen::NONE},
        {{"--screen", "options"}, OptionsVerdict::PLAY, StartScreen::OPTIONS},
        {{"--screen=replays"}, OptionsVerdict::PLAY, StartScreen::REPLAYS},
        {{"--mute", "--screen", "network"}, OptionsVerdict::PLAY, StartScreen::NETWORK},
        {{"--screen"}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--screen="}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--screen", "Options"}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--screen", "menu"}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--screenoptions"}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--screen", "replays", "--replay", "a.replay"}, OptionsVerdict::BAD, StartScreen::NONE},
        {{"--host", "--screen", "network"}, OptionsVerdict::BAD, StartScreen::NONE},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv{const_cast<char *>("quebrapau")};
        // line rebuilds the words, each followed by a space, only to name a failing case.
        std::string line;
        for (const char *a : c.args) {
            argv.push_back(const_cast<char *>(a));
            line += std::string(a) + " ";
        }
        Options options;
        std::string message;
        EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &options, &message), c.verdict) << line;
        // The screen is checked only for a line that plays; a refusal must come with a message.
        if (c.verdict == OptionsVerdict::PLAY)
            EXPECT_EQ(options.screen, c.screen) << line;
        else
            EXPECT_FALSE(message.empty()) << line;
    }
}

}   // namespace
