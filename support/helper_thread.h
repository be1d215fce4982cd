#pragma once
// A second thread that runs one job at a time beside its owner: Overlap hands it a
// job, runs the owner's own work meanwhile, and returns when both are done. The
// thread starts with the first job and ends with the object; where none can be
// started, or none is wanted, each job runs on the owner's thread first.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlt {

class HelperThread {
public:
    explicit HelperThread(bool threaded = true) : threaded_(threaded) {}
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // False when every job runs on the owner's thread.
    [[nodiscard]] bool Threaded() const { return threaded_; }

    // Runs `job` on the helper while `own` runs here; both are done on return,
    // however `own` ends. `job` must not throw.
    template <class Job, class Own> void Overlap(Job& job, Own&& own) {
        if (!Started()) {
            job();
            own();
            return;
        }
        Hand(&job, [](void* j) { (*static_cast<Job*>(j))(); });
        const WaitOnExit wait{*this};
        own();
    }

private:
    using Invoker = void (*)(void*);

    // The helper may use the owner's data only until the step ends, however it ends.
    struct WaitOnExit {
        HelperThread& helper;
        ~WaitOnExit() { helper.WaitForJob(); }
    };

    [[nodiscard]] bool Started();
    void Hand(void* job, Invoker invoke);
    void WaitForJob();
    void Loop();

    const bool threaded_;
    std::mutex mutex_;
    std::condition_variable changed_;
    void* job_ = nullptr;
    Invoker invoke_ = nullptr;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vlt
