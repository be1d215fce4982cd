// Lowering a thread's priority touches that thread only.
#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace vlt {
namespace {

// On Linux, getpriority with PRIO_PROCESS and a thread id reads that one thread's nice value.
int NiceOf(pid_t thread) {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

TEST(ThreadPriorityTest, OnlyTheCallingThreadGivesWay) {
    const pid_t self = gettid();
    const int before = NiceOf(self);
    int lowered = before;
    std::thread helper([&] {
        LowerThreadPriority();
        lowered = NiceOf(gettid());
    });
    helper.join();
    // The nice value rises by 10 and is capped at 19: 0 becomes 10, and 15 becomes 19.
    EXPECT_EQ(lowered, std::min(before + 10, 19));
    EXPECT_EQ(NiceOf(self), before);
}

} // namespace
} // namespace vlt
