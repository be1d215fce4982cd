#pragma once
// Read-back checks of an output before the file it replaces goes. The output must
// carry exactly the content the operation read from its source, and the device
// must hold it: the final read is from the device (see DeviceReader), while the
// output's handle is still held.
#include "container/container_check.h"
#include "container/container_reader.h"
#include "container/file_operation_host.h"
#include "container/growing_file_source.h"
#include "container/result_code.h"
#include "support/file_access.h"
#include "support/lzh/lzh_codec.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vlt {

// What the output must hold: the CRC-32 of the plain content as the trailer
// stores it, its size, and (for a container) the stored name.
struct ExpectedContent {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::string storedName;
};

// The check of a container while it is written. A thread of its own decodes the
// output into nothing, with the run's keys, as far as the writer has got, while
// the writer enciphers the next blocks; once the whole output is synced it is
// read back from the device and must hold exactly the bytes that were decoded.
// Without a thread, all of it runs in Finish.
class ContainerReadBack {
public:
    // `output` is readable and stays open until Finish returns or this goes. A
    // thread is started only `beside` a writing of more than one block: a single
    // block can be decoded only once it is written, so a thread would only cost.
    ContainerReadBack(const FileHandle& output, bool beside);
    // A check still running is told that the writing failed, and is waited for.
    ~ContainerReadBack();
    ContainerReadBack(const ContainerReadBack&) = delete;
    ContainerReadBack& operator=(const ContainerReadBack&) = delete;

    // The writer: bytes [0, end) of the output are written.
    void Written(std::uint64_t end) { progress_.Advance(end); }
    // After the whole output is written and synced: resDone when it decodes to
    // `expected` and the device holds it, else resVerificationFailed. Window
    // messages run while the check catches up.
    [[nodiscard]] ResultCode Finish(const ExpectedContent& expected, FileOperationHost& host);

private:
    void Check(FileOperationHost* host);
    void WaitForCheck(FileOperationHost& host);

    const FileHandle& output_;
    CryptRun* run_ = nullptr; // with its check slots prepared
    WriteProgress progress_;
    GrowingFileSource source_;
    LzhDecoder decoder_;
    ContainerCheck check_;
    ResultCode checked_ = resVerificationFailed;
    std::mutex mutex_;
    std::condition_variable checkEnded_;
    bool ended_ = false;
    std::thread thread_;
};

// A file's bytes as the device holds them: resDone when they have the expected
// CRC-32 and size (the stored name is not examined), else resVerificationFailed.
[[nodiscard]] ResultCode ReadBackWholeFile(const FileHandle& output, const ExpectedContent& expected,
                                           FileOperationHost& host);

} // namespace vlt
