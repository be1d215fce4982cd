#pragma once
// A file read on one thread while another thread writes it: each read waits until
// the writer has got past the bytes it asks for. The CRC-32 of every byte handed
// out is kept, so that the whole file can later be compared with what was read.
#include "container/container_reader.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vlt {

// How far the writer has got, shared with the reading thread.
class WriteProgress {
public:
    // Bytes [0, end) of the file are written.
    void Advance(std::uint64_t end);
    // Nothing more will be written; `whole` is false when the writing failed or stopped.
    void Finish(bool whole);
    // Waits until [0, end) is written or the writing has ended: false when it
    // failed, else true (the file may then end before `end`).
    [[nodiscard]] bool WaitFor(std::uint64_t end);

private:
    enum class State { Writing, Whole, Failed };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t end_ = 0;
    State state_ = State::Writing;
};

class GrowingFileSource final : public ByteSource {
public:
    // Reads `descriptor` (readable, kept open by its owner) from its start.
    GrowingFileSource(int descriptor, WriteProgress& progress) : fd_(descriptor), progress_(progress) {}
    // -1 when the writing failed or the read did.
    [[nodiscard]] std::int64_t Read(void* data, std::size_t length) override;

    // The bytes handed out so far: their CRC-32 (as a trailer stores one) and count.
    [[nodiscard]] std::uint32_t Crc() const { return ~crc_; }
    [[nodiscard]] std::uint64_t Size() const { return offset_; }

private:
    const int fd_;
    WriteProgress& progress_;
    std::uint64_t offset_ = 0;
    std::uint32_t crc_ = 0xFFFFFFFF;
};

} // namespace vlt
