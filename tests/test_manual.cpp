// The manual page (packaging/quebrapau.6.in) and the player's manual (docs/manual.md) against
// the program: each names exactly the options the program accepts, and every exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/exit_status.h"
#include "game/options.h"

namespace {

// A file's text, or "" if it cannot be read.
std::string read_text(const char *path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The manual page's source with every \- (how it writes a hyphen) made a plain hyphen.
std::string man_page_text()
{
    return std::regex_replace(read_text(MANUAL_PAGE), std::regex(R"(\\-)"), "-");
}

// Every long option ("--scale") a text names.
std::set<std::string> options_named(const std::string &text)
{
    std::set<std::string> names;
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), option); at != std::sregex_iterator(); ++at)
        names.insert(at->str());
    return names;
}

struct Document {
    const char *name;
    std::string (*text)();
    std::string status_line_start;   // how a line of the exit statuses begins, before the number
    std::string status_line_end;     // and after it
    std::string signal_statuses;     // how the statuses after a signal are written
};

const Document documents[] = {
    {"the manual page", man_page_text, ".TP\n.B ", "\n", ".BI 128+ n"},
    {"the player's manual", [] { return read_text(PLAYERS_MANUAL); }, "\n| ", " ", "| 128 + n |"},
};

TEST(Manuals, NameExactlyTheOptionsTheProgramAccepts)
{
    const std::set<std::string> accepted = options_named(usage_text());
    ASSERT_GT(accepted.size(), 10u) << "the usage text names too few options to compare with";
    for (const Document &document : documents) {
        const std::string text = document.text();
        ASSERT_FALSE(text.empty()) << "cannot read " << document.name;
        EXPECT_EQ(options_named(text), accepted) << document.name;
    }
}

TEST(Manuals, ListEveryExitStatus)
{
    for (const Document &document : documents) {
        const std::string text = document.text();
        ASSERT_FALSE(text.empty()) << "cannot read " << document.name;
        for (int status : {0, EXIT_NO_VIDEO, EXIT_BAD_PICTURE, EXIT_BAD_OPTION, EXIT_DISPLAY_LOST, EXIT_PEER_GONE,
                           EXIT_DESYNC, EXIT_NO_PEER, EXIT_WATCH_DROPPED})
            EXPECT_NE(text.find(document.status_line_start + std::to_string(status) + document.status_line_end),
                      std::string::npos)
                << "exit status " << status << " is not in " << document.name;
        EXPECT_NE(text.find(document.signal_statuses), std::string::npos)
            << "the statuses after a signal are not in " << document.name;
    }
}

}   // namespace
