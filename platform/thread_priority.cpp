#include "platform/thread_priority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace vlt {

void LowerThreadPriority() noexcept {
    constexpr int kSteps = 10;
    constexpr int kLowest = 19;
    // On Linux the nice value belongs to each thread, addressed by its id.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0) {
        return;
    }
    (void)setpriority(PRIO_PROCESS, thread, std::min(now + kSteps, kLowest));
}

} // namespace vlt
