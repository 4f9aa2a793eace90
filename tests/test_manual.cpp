// The manual page (packaging/quebrapau.6.in) against the program: every option of the
// usage text and every exit status is in it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/exit_status.h"
#include "game/options.h"

namespace {

// The manual page's source, or "" if it cannot be read.
std::string manual_page()
{
    std::ifstream file(MANUAL_PAGE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ManualPage, NamesEveryOptionOfTheUsageText)
{
    const std::string manual = manual_page();
    ASSERT_FALSE(manual.empty()) << "cannot read " << MANUAL_PAGE;
    const std::string usage = usage_text();
    int options = 0;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        const std::string name = usage.substr(at, usage.find_first_of(" =\n", at) - at);
        std::string escaped;   // the manual writes every hyphen of an option as \-
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(escaped), std::string::npos) << name << " is not in the manual";
        options++;
    }
    EXPECT_GT(options, 0) << "no option found in the usage text";
}

TEST(ManualPage, ListsEveryExitStatus)
{
    const std::string manual = manual_page();
    ASSERT_FALSE(manual.empty()) << "cannot read " << MANUAL_PAGE;
    for (int status : {0, EXIT_NO_VIDEO, EXIT_BAD_PICTURE, EXIT_BAD_OPTION, EXIT_DISPLAY_LOST, EXIT_PEER_GONE,
                       EXIT_DESYNC, EXIT_NO_PEER})
        EXPECT_NE(manual.find(".TP\n.B " + std::to_string(status) + "\n"), std::string::npos)
            << "exit status " << status << " is not in the manual";
    EXPECT_NE(manual.find(".BI 128+ n"), std::string::npos) << "the statuses after a signal are not in the manual";
}

}   // namespace
