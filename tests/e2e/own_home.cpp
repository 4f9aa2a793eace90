// Every game an end-to-end test starts keeps its options, keys and recordings in
// folders of the test's own (XDG_CONFIG_HOME, XDG_DATA_HOME), never in the home of
// whoever runs the tests: their own options.cfg or controls.cfg cannot change what a
// test sees, and no test leaves recordings there. A test that sets either variable
// itself wins.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class OwnHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        char name[] = "/tmp/quebrapau-e2e-home-XXXXXX";
        if (!mkdtemp(name))
            return;
        home_ = name;
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!home_.empty())
            std::filesystem::remove_all(home_, ignored);
    }

private:
    std::string home_;
};

const ::testing::Environment *const own_home = ::testing::AddGlobalTestEnvironment(new OwnHome);

}   // namespace
