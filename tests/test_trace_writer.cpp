// The trace's writer on a pipe: whole lines in order for a reader that keeps up, no
// wait for one that stalls (whole lines dropped past the bound, and counted), and
// nothing but the end of the trace when the reader goes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "platform/trace.h"

namespace {

using namespace std::chrono_literals;

// The line the tests trace with number n.
std::string numbered(int n)
{
    return "Na posicao ( " + std::to_string(n) + ",530)\n";
}

// Traces lines first..last-1 on another thread; the future is ready once every call returned.
std::future<void> trace_lines(int first, int last)
{
    return std::async(std::launch::async, [first, last] {
        for (int n = first; n < last; n++)
            trace("Na posicao ( %d,530)\n", n);
    });
}

// Reads the pipe to its end on another thread.
std::future<std::string> read_all(int fd)
{
    return std::async(std::launch::async, [fd] {
        std::string text;
        char buf[8192];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            text.append(buf, (size_t)n);
        return text;
    });
}

// A pipe the writer writes into; the trace goes back to the test buffer afterwards.
class TraceWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds), 0); }
    void TearDown() override
    {
        trace_to_buffer();
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    // Closes one end of the pipe.
    void close_end(int i)
    {
        close(fds[i]);
        fds[i] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST_F(TraceWriterTest, AReaderThatKeepsUpGetsEveryLineWholeAndInOrder)
{
    trace_to_descriptor(fds[1], 64u << 20);
    auto text = read_all(fds[0]);
    const int lines = 50000;   // far more than a pipe holds
    ASSERT_EQ(trace_lines(0, lines).wait_for(10s), std::future_status::ready);
    EXPECT_EQ(trace_finish(10000), 0);
    close_end(1);
    std::string expected;
    for (int n = 0; n < lines; n++)
        expected += numbered(n);
    ASSERT_EQ(text.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(text.get() == expected) << "the lines differ from those traced";
}

TEST_F(TraceWriterTest, AStalledReaderHoldsNothingUpAndLosesWholeLinesPastTheBoundOnly)
{
    const size_t bound = 256u << 10;
    trace_to_descriptor(fds[1], bound);
    const int lines = 100000;   // about 2.2 MB, nine times the bound
    ASSERT_EQ(trace_lines(0, lines).wait_for(10s), std::future_status::ready)
        << "tracing waited for a reader that does not read";

    auto text = read_all(fds[0]);
    testing::internal::CaptureStderr();
    const long lost = trace_finish(10000);
    const std::string said = testing::internal::GetCapturedStderr();
    close_end(1);
    ASSERT_EQ(text.wait_for(10s), std::future_status::ready);
    const std::string got = text.get();

    // What arrived is whole lines of the trace, in order, the first ones all there.
    int received = 0, last = -1;
    size_t at = 0;
    for (size_t end; (end = got.find('\n', at)) != std::string::npos; at = end + 1, received++) {
        int n = -1;
        ASSERT_EQ(sscanf(got.c_str() + at, "Na posicao ( %d,530)", &n), 1) << "at byte " << at;
        ASSERT_EQ(got.substr(at, end + 1 - at), numbered(n)) << "at byte " << at;
        ASSERT_GT(n, last) << "out of order at byte " << at;
        last = n;
    }
    EXPECT_EQ(at, got.size()) << "the output ends inside a line";
    EXPECT_GE((size_t)received * numbered(99999).size(), bound - numbered(0).size());
    EXPECT_EQ(got.substr(0, numbered(0).size() + numbered(1).size()), numbered(0) + numbered(1));
    EXPECT_LT(received, lines);
    EXPECT_EQ(lost, lines - received);
    EXPECT_EQ(said, "quebrapau: the trace fell behind its reader: " + std::to_string(lost) +
                        " lines were not written\n");
}

TEST_F(TraceWriterTest, AReaderThatLeavesEndsTheTraceAndNothingElse)
{
    trace_to_descriptor(fds[1], 64u << 20);
    close_end(0);
    ASSERT_EQ(trace_lines(0, 20000).wait_for(10s), std::future_status::ready);
    testing::internal::CaptureStderr();
    EXPECT_EQ(trace_finish(5000), 0) << "lines counted as held for a reader that left";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    trace("Na posicao ( 1,530)\n");   // and tracing on is harmless
}

}   // namespace
