/*
 * Checks that the file at `path` decodes as a container under the active run's keys without
 * writing anything. It reads the file through DeviceReader, with worker threads and with progress
 * sent through `host`. On success it also reports whether the container stores a name that would
 * be refused as a plain name.
 */
#include "batch/verify_file.h"

#include "container/container_check.h"
#include "container/stored_name.h"
#include "support/device_reader.h"
#include "support/file_access.h"

#include <cerrno>

namespace vlt {
namespace {

// A file read through the cache as a container's byte source.
class DeviceSource final : public ByteSource {
public:
    explicit DeviceSource(DeviceReader& reader) : reader_(reader) {}
    [[nodiscard]] std::int64_t Read(void* data, std::size_t length) override { return reader_.Read(data, length); }

private:
    DeviceReader& reader_;
};

} // namespace

ResultCode VerifyContainerFile(const std::string& path, FileOperationHost& host, bool& storedNameUnusable) {
    // Cleared first, so that every early return leaves it false.
    storedNameUnusable = false;
    DeviceReader reader;
    if (!reader.OpenPath(path)) {
        NoteFileError(errno, path);
        return resIOError;
    }
    DeviceSource source(reader);
    ContainerCheck check;
    const ContainerCheckOptions options{.useThreads = true, .host = &host, .reportProgress = true};
    const ResultCode code = CheckContainer(source, options, check);
    // Set only after a full successful check; an empty stored name never counts as unusable.
    storedNameUnusable = code == resDone && !check.storedName.empty() && !IsPlainStoredName(check.storedName);
    return code;
}

} // namespace vlt
