/*
 * The writer records its end or final state under the mutex and wakes every waiter, while the
 * reader blocks in WaitFor until its next range is written or writing has ended.
 */
#include "container/growing_file_source.h"

#include "support/crc.h"
#include "support/device_reader.h"

namespace vlt {

void WriteProgress::Advance(std::uint64_t end) {
    {
        const std::lock_guard lock(mutex_);
        end_ = end;
    }
    changed_.notify_all();
}

void WriteProgress::Finish(bool whole) {
    {
        const std::lock_guard lock(mutex_);
        state_ = whole ? State::Whole : State::Failed;
    }
    changed_.notify_all();
}

bool WriteProgress::WaitFor(std::uint64_t end) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return end_ >= end || state_ != State::Writing; });
    // A Whole state with end_ still short also gives true, so the read below may return fewer
    // bytes, or 0 at the end.
    return state_ != State::Failed;
}

std::int64_t GrowingFileSource::Read(void* data, std::size_t length) {
    if (!progress_.WaitFor(offset_ + length)) {
        return -1;
    }
    const std::int64_t got = ReadAt(fd_, data, length, offset_);
    if (got > 0) {
        crc_ = Crc32Update(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(got), crc_);
        offset_ += static_cast<std::uint64_t>(got);
    }
    return got;
}

} // namespace vlt
