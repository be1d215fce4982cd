/*
 * Runs handed jobs on one thread started on demand; the owner and Loop share job_, invoke_, busy_
 * and stopping_ under mutex_ and wake each other through changed_.
 */
#include "support/helper_thread.h"

#include <system_error>

namespace vlt {

HelperThread::~HelperThread() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool HelperThread::Started() {
    if (!threaded_) {
        return false;
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    return true;
}

void HelperThread::Hand(void* job, Invoker invoke) {
    {
        const std::lock_guard lock(mutex_);
        job_ = job;
        invoke_ = invoke;
        busy_ = true;
    }
    changed_.notify_all();
}

void HelperThread::WaitForJob() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void HelperThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        // busy_ is checked before stopping_, so a job handed before destruction still runs before
        // the thread ends.
        if (!busy_) {
            return;
        }
        void* const job = job_;
        const Invoker invoke = invoke_;
        // The lock is released while the job runs, so the owner can enter WaitForJob.
        lock.unlock();
        invoke(job);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace vlt
