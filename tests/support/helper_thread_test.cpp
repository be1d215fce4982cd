// The helper thread: a job runs beside the owner's work, and both are done when
// Overlap returns, even when the owner's work throws.
#include "support/helper_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vlt {
namespace {

// When threaded, the job runs on another thread and records nothing, so order holds only "own".
// When owner only, the job runs first on the caller, giving job then own. Three steps reuse one
// helper.
TEST(HelperThreadTest, AJobRunsOnTheHelperOrFirstOnTheOwnersThread) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "owner only");
        HelperThread helper(threaded);
        for (int step = 0; step < 3; ++step) {
            std::vector<std::string> order;
            std::thread::id jobThread;
            auto job = [&] {
                jobThread = std::this_thread::get_id();
                if (!threaded) {
                    order.push_back("job");
                }
            };
            helper.Overlap(job, [&] { order.push_back("own"); });
            EXPECT_EQ(jobThread != std::this_thread::get_id(), threaded);
            const std::vector<std::string> expected =
                threaded ? std::vector<std::string>{"own"} : std::vector<std::string>{"job", "own"};
            EXPECT_EQ(order, expected);
        }
    }
}

TEST(HelperThreadTest, OwnWorkThatThrowsStillWaitsForTheJob) {
    HelperThread helper;
    std::atomic<bool> ownStarted{false};
    std::atomic<bool> jobDone{false};
    // The job spins until the own work has started, so it is still running when the throw happens.
    // It then sleeps to finish well after the throw. jobDone being true in the catch proves
    // Overlap waited for the job before letting the exception out.
    auto job = [&] {
        while (!ownStarted.load()) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // well after the throw
        jobDone = true;
    };
    try {
        helper.Overlap(job, [&] {
            ownStarted = true;
            throw std::runtime_error("own work failed");
        });
        // Reached only if Overlap returned normally instead of passing on the own work's
        // exception.
        ADD_FAILURE() << "the exception was lost";
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(jobDone.load());
    }
}

} // namespace
} // namespace vlt
