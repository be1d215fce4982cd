/*
 * Decodes the output as it grows, on a lowered-priority thread or else inline in Finish, using the
 * run's check slots. Finish then matches the decoded CRC, size and stored name against the source,
 * and rereads the whole file from the device against the bytes that were decoded.
 */
#include "container/read_back.h"

#include "container/crypt_run.h"
#include "platform/thread_priority.h"
#include "support/crc.h"
#include "support/device_reader.h"

#include <chrono>
#include <system_error>

namespace vlt {
namespace {

// How often window messages run while the check catches up with the writer.
constexpr std::chrono::milliseconds kMessageInterval{20};

} // namespace

ContainerReadBack::ContainerReadBack(const FileHandle& output, bool beside)
    : output_(output), source_(output.Descriptor(), progress_) {
    // Without an active run or its check slots, run_ stays null and Check reports resFatalError,
    // which Finish turns into resVerificationFailed.
    CryptRun* run = ActiveCryptRun();
    if (run != nullptr && PrepareCheckBlocks(*run)) {
        run_ = run;
    }
    if (run_ == nullptr || !beside) {
        return; // Finish checks, or finds no run or no memory and fails the check
    }
    try {
        thread_ = std::thread([this] {
            LowerThreadPriority(); // it catches up once the writing is done
            Check(nullptr);
        });
    } catch (const std::system_error&) { // Finish checks on the calling thread
    }
}

ContainerReadBack::~ContainerReadBack() {
    if (thread_.joinable()) {
        // Marking the writing failed wakes a reader blocked in WaitFor, so the thread can end
        // before the join.
        progress_.Finish(false);
        thread_.join();
    }
}

void ContainerReadBack::Check(FileOperationHost* host) {
    ResultCode result = resFatalError;
    if (run_ != nullptr) {
        const ContainerCheckOptions options{.host = host, .slots = &run_->checkBlocks, .decoder = &decoder_};
        result = CheckContainer(source_, options, check_);
    }
    {
        const std::lock_guard lock(mutex_);
        // Stored under the mutex; Finish reads it only after the join or the inline call.
        checked_ = result;
        ended_ = true;
    }
    checkEnded_.notify_all();
}

void ContainerReadBack::WaitForCheck(FileOperationHost& host) {
    std::unique_lock lock(mutex_);
    // wait_for gives false on each 20 ms timeout without ended_, so messages run between waits
    // without the lock held.
    while (!checkEnded_.wait_for(lock, kMessageInterval, [this] { return ended_; })) {
        lock.unlock();
        host.ProcessMessages();
        lock.lock();
    }
}

ResultCode ContainerReadBack::Finish(const ExpectedContent& expected, FileOperationHost& host) {
    // Marking the writing whole lets a read past the end return short instead of blocking forever.
    progress_.Finish(true);
    if (thread_.joinable()) {
        WaitForCheck(host);
        thread_.join();
    } else {
        Check(&host);
    }
    const bool decoded = checked_ == resDone && check_.contentCrc == expected.crc &&
                         check_.contentSize == expected.size && check_.storedName == expected.storedName;
    if (!decoded) {
        return resVerificationFailed;
    }
    // The device must hold exactly the bytes the decoder consumed; the stored name plays no part
    // here.
    return ReadBackWholeFile(output_, ExpectedContent{source_.Crc(), source_.Size(), {}}, host);
}

ResultCode ReadBackWholeFile(const FileHandle& output, const ExpectedContent& expected, FileOperationHost& host) {
    DeviceReader reader;
    if (!reader.OpenSame(output.Descriptor())) {
        return resVerificationFailed;
    }
    std::uint32_t crc = 0xFFFFFFFF;
    std::uint64_t size = 0;
    for (;;) {
        const std::uint8_t* piece = nullptr;
        const std::int64_t got = reader.ReadInPlace(piece);
        if (got < 0) {
            return resVerificationFailed;
        }
        if (got == 0) {
            break;
        }
        crc = Crc32Update(piece, static_cast<std::size_t>(got), crc);
        size += static_cast<std::uint64_t>(got);
        host.ProcessMessages();
    }
    return ~crc == expected.crc && size == expected.size ? resDone : resVerificationFailed;
}

} // namespace vlt
