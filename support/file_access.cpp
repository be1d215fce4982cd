/*
 * Wraps the POSIX file calls the program uses so that none follows a final symbolic link and each
 * checks the entry it actually reached. Opens go through OpenLocked, which admits regular files
 * only and holds an exclusive flock for the life of the returned FileHandle; reads and writes loop
 * over short counts and EINTR. Path operations open the parent directory through ParentDirectory
 * and act on the last name with the *at calls. Most operations first ask the fault seam so a test
 * can fail or corrupt them, and open, read, write and sync failures land in one mutex-guarded
 * last-error slot, where the first error stays until cleared.
 */
#include "support/file_access.h"

#include "platform/no_follow.h"
#include "platform/paths.h"
#include "support/file_faults.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vlt {

// A moved-from or released handle holds -1, so only the handle still owning a descriptor closes
// it.
FileHandle::~FileHandle() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Without the self check a handle assigned to itself would close its descriptor and then keep the
// closed number.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Ownership passes to the caller, who must close the descriptor; the handle's destructor then does
// nothing.
int FileHandle::Release() noexcept {
    return std::exchange(fd_, -1);
}

namespace {

// Only NoteFileError sets these and only ClearLastFileError resets them, always under
// gLastFileErrorMutex, so the first noted error survives later ones.
std::mutex gLastFileErrorMutex;
int gLastFileError = 0;
std::string gLastFileErrorPath;

// A simulated failure reads as an I/O error.
bool Injected(FileOp op) {
    if (!ConsumeFileFault(op)) {
        return false;
    }
    NoteFileError(EIO);
    return true;
}

// Notes errno and gives the failure value of the caller.
template <typename T> T FailWith(T value) {
    // Reads errno at once, so it must be called straight after the failing call, before anything
    // else can change errno.
    NoteFileError(errno);
    return value;
}

constexpr mode_t kNormalFileMode = 0666; // narrowed by the umask

// Opens without following a final symbolic link and without blocking on a fifo,
// accepts regular files only and takes the exclusive lock; `truncate` empties the
// file once the lock is held, so a file another handle holds is never emptied.
FileHandle OpenLocked(const std::string& path, int flags, bool truncate) {
    if (Injected(FileOp::Open)) {
        return {};
    }
    // O_NONBLOCK keeps an open of a fifo from waiting for a writer; it is cleared below once the
    // entry is known to be a regular file, so later reads and writes block normally.
    FileHandle handle(OpenNoFollow(path, flags | O_NONBLOCK, kNormalFileMode));
    if (!handle.IsOpen()) {
        NoteFileError(errno, path);
        return {};
    }
    const int fd = handle.Descriptor();
    struct stat info {};
    // fstat on the descriptor checks the file actually opened, not whatever the name points at by
    // now.
    if (fstat(fd, &info) != 0) {
        NoteFileError(errno, path);
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        NoteFileError(EINVAL, path);
        return {};
    }
    // LOCK_NB makes a file locked through another open description fail at once instead of
    // waiting. Every failure return here lets `handle` close the descriptor, which also drops a
    // lock already taken.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        NoteFileError(EBUSY, path); // another handle holds the file
        return {};
    }
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || (truncate && ftruncate(fd, 0) != 0)) {
        NoteFileError(errno, path);
        return {};
    }
    return handle;
}

// The directory of `path` reached without links, and the entry's name in it.
class ParentDirectory {
public:
    // name_ is declared before fd_, so it is already constructed when OpenParentNoFollow fills it
    // in; reversing the two fields would hand it an unconstructed string. An empty path leaves fd_
    // at -1 without any call.
    explicit ParentDirectory(const std::string& path) : fd_(path.empty() ? -1 : OpenParentNoFollow(path, name_)) {}
    ~ParentDirectory() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ParentDirectory(const ParentDirectory&) = delete;
    ParentDirectory& operator=(const ParentDirectory&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const char* Name() const { return name_.c_str(); }
    // AT_SYMLINK_NOFOLLOW reports a symbolic link itself, so a dangling link still counts as an
    // entry.
    bool Stat(struct stat& info) const { return fd_ >= 0 && fstatat(fd_, Name(), &info, AT_SYMLINK_NOFOLLOW) == 0; }

private:
    std::string name_;
    int fd_;
};

// Overflow is checked by division before multiplying: with a 64-bit size_t, size 4 and count 2^62
// fail because max / count is 3. The product must also fit int64_t, the callers' return type, so
// size 1 with count SIZE_MAX fails as well; count 0 gives total 0.
bool ValidElements(std::size_t size, std::size_t count, std::size_t& total) {
    if (count != 0 && size > std::numeric_limits<std::size_t>::max() / count) {
        return false;
    }
    total = size * count;
    return total <= static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
}

} // namespace

// omCreate is the only mode that empties the file, and only once the lock is held; an unknown mode
// returns a closed handle without noting an error.
FileHandle SafeOpen(const std::string& path, int mode) {
    switch (mode) {
    case omRead:
        return OpenLocked(path, O_RDONLY, false);
    case omWrite:
        return OpenLocked(path, O_WRONLY, false);
    case omReadWrite:
        return OpenLocked(path, O_RDWR, false);
    case omCreate:
        return OpenLocked(path, O_RDWR | O_CREAT, true);
    default:
        return {};
    }
}

// O_EXCL makes the open fail when the name already exists, a symbolic link included, so an open
// handle returned here refers to a file this call created.
FileHandle SafeCreateNew(const std::string& path) {
    return OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, false);
}

bool SafeClose(FileHandle& handle) {
    if (!handle.IsOpen()) {
        return false;
    }
    // Released before closing, so the handle is empty whatever follows; an injected Close fault
    // still closes the descriptor and only turns the result to false.
    const int fd = handle.Release();
    close(fd); // as on the original platform, the close's own outcome is not examined
    return !ConsumeFileFault(FileOp::Close);
}

std::int64_t SafeRead(void* buffer, std::size_t size, std::size_t count, FileHandle& handle) {
    std::size_t total = 0;
    // Bad sizes return -1 without noting an error; a zero total returns 0 before the handle or the
    // fault seam is looked at, so an empty read never uses up an injected Read fault.
    if (!ValidElements(size, count, total)) {
        return -1;
    }
    if (total == 0) {
        return 0;
    }
    if (!handle.IsOpen() || Injected(FileOp::Read)) {
        return -1;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop continues; a short result therefore
    // means end of file was reached, and EINTR retries.
    while (done < total) {
        const ssize_t n = read(handle.Descriptor(), bytes + done, total - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return FailWith<std::int64_t>(-1);
        }
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t SafeWrite(const void* buffer, std::size_t size, std::size_t count, FileHandle& handle) {
    std::size_t total = 0;
    if (!ValidElements(size, count, total)) {
        return -1;
    }
    if (total == 0) {
        return 0;
    }
    if (!handle.IsOpen() || Injected(FileOp::Write)) {
        return -1;
    }
    // Consumed once per write with a nonzero total, after the Write fault had its chance.
    const DataFault dataFault = ConsumeDataFault();
    // Nothing is written, yet the full count is reported, as a disk that drops writes would do.
    if (dataFault == DataFault::DropWrite) {
        return static_cast<std::int64_t>(total);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    // Only the lowest bit of the first byte changes on disk; the caller's buffer stays as it was
    // and the loop writes the rest from byte 1.
    if (dataFault == DataFault::FlipByte) {
        const std::uint8_t flipped = static_cast<std::uint8_t>(bytes[0] ^ 0x01);
        if (write(handle.Descriptor(), &flipped, 1) != 1) {
            return FailWith<std::int64_t>(-1);
        }
        done = 1;
    }
    while (done < total) {
        const ssize_t n = write(handle.Descriptor(), bytes + done, total - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk part way gives the short count; nothing written at all is an error.
            NoteFileError(n == 0 ? ENOSPC : errno);
            return done > 0 ? static_cast<std::int64_t>(done) : -1;
        }
    }
    // Cuts the file to the current position less half the write rounded up: a 10-byte write ending
    // at offset 110 leaves 105 bytes, a 7-byte one removes 4.
    if (dataFault == DataFault::ShortenFile) {
        const off_t end = lseek(handle.Descriptor(), 0, SEEK_CUR);
        (void)ftruncate(handle.Descriptor(), end - static_cast<off_t>((total + 1) / 2));
    }
    // pwrite copies the same bytes to offset 0 without moving the file position, so later writes
    // continue where this one ended.
    if (dataFault == DataFault::WrapAround) {
        (void)pwrite(handle.Descriptor(), bytes, total, 0);
    }
    return static_cast<std::int64_t>(done);
}

bool SyncFile(FileHandle& handle) {
    if (!handle.IsOpen() || Injected(FileOp::Sync)) {
        return false;
    }
    // FailWith runs only when fsync fails, noting errno and yielding false.
    return fsync(handle.Descriptor()) == 0 || FailWith(false);
}

int LastFileError() {
    const std::lock_guard<std::mutex> lock(gLastFileErrorMutex);
    return gLastFileError;
}

std::string LastFileErrorPath() {
    const std::lock_guard<std::mutex> lock(gLastFileErrorMutex);
    return gLastFileErrorPath;
}

void ClearLastFileError() {
    const std::lock_guard<std::mutex> lock(gLastFileErrorMutex);
    gLastFileError = 0;
    gLastFileErrorPath.clear();
}

// Keeps the first error only: later failures do not overwrite it until ClearLastFileError, so a
// caller clears before an operation whose cause it wants to report.
void NoteFileError(int error, const std::string& path) {
    const std::lock_guard<std::mutex> lock(gLastFileErrorMutex);
    if (gLastFileError == 0) {
        gLastFileError = error;
        gLastFileErrorPath = path;
    }
}

// True for any kind of entry, a dangling symbolic link included, since neither the parent lookup
// nor Stat follows the last name.
bool FileExistsAny(const std::string& path) {
    struct stat info {};
    return ParentDirectory(path).Stat(info);
}

// For a symbolic link this is the link's own device and inode, not its target's.
bool EntryIdentity(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (!ParentDirectory(path).Stat(info)) {
        return false;
    }
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

// A missing entry, a non-regular one and an empty file all give 0.
std::uint64_t FileSizeOf(const std::string& path) {
    struct stat info {};
    if (!ParentDirectory(path).Stat(info) || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool SafeDelete(const std::string& path) {
    if (ConsumeFileFault(FileOp::Delete)) {
        return false;
    }
    // unlinkat without AT_REMOVEDIR removes a symbolic link itself and refuses directories.
    const ParentDirectory parent(path);
    // An injected fault returns false without noting an error, as in the other path operations
    // here.
    return parent.IsOpen() && unlinkat(parent.Fd(), parent.Name(), 0) == 0;
}

bool SafeRename(const std::string& from, const std::string& to) {
    // Shares the Rename fault with SafeReplace; both names are resolved through their parents
    // without following links.
    if (ConsumeFileFault(FileOp::Rename)) {
        return false;
    }
    const ParentDirectory source(from);
    const ParentDirectory target(to);
    if (!source.IsOpen() || !target.IsOpen()) {
        return false;
    }
    return RenameAtNoReplace(source.Fd(), source.Name(), target.Fd(), target.Name()) == 0;
}

bool SafeReplace(const std::string& from, const std::string& to) {
    if (ConsumeFileFault(FileOp::Rename)) {
        return false;
    }
    const ParentDirectory source(from);
    const ParentDirectory target(to);
    // Plain renameat replaces an existing entry named `to` in one step.
    return source.IsOpen() && target.IsOpen() &&
           renameat(source.Fd(), source.Name(), target.Fd(), target.Name()) == 0;
}

bool GetAttributes(const std::string& path, std::uint16_t& attributes) {
    struct stat info {};
    if (ConsumeFileFault(FileOp::GetAttributes) || !ParentDirectory(path).Stat(info)) {
        return false;
    }
    attributes = AttributesFromMode(PathNamePart(path), info.st_mode);
    return true;
}

bool SetAttributes(const std::string& path, std::uint16_t attributes) {
    if (ConsumeFileFault(FileOp::SetAttributes) || path.empty()) {
        return false;
    }
    // Through an O_PATH descriptor the check and the change concern the same entry,
    // so a name swapped for a link in between cannot redirect the change.
    const int fd = OpenNoFollow(path, O_PATH);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool changed = false;
    // A symbolic link is left untouched and reported as unchanged.
    if (fstat(fd, &info) == 0 && !S_ISLNK(info.st_mode)) {
        const mode_t wanted = ModeWithAttributes(info.st_mode, attributes);
        // fchmod is not among the calls an O_PATH descriptor allows, so the change goes through
        // the descriptor's /proc/self/fd entry, which names the same inode.
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
        // 07777 strips the file type bits before comparing, so 0100644 becomes 0644; when the bits
        // already match no chmod is made and the call succeeds.
        changed = wanted == (info.st_mode & 07777) || chmod(procPath.c_str(), wanted) == 0;
    }
    close(fd);
    return changed;
}

bool GetFileDateTime(const FileHandle& handle, std::uint32_t& dosDateTime) {
    // Set to the invalid value first, so every false return leaves it invalid; only whole seconds
    // of the modification time are used.
    dosDateTime = kInvalidDosDateTime;
    struct stat info {};
    if (!handle.IsOpen() || ConsumeFileFault(FileOp::GetDateTime) || fstat(handle.Descriptor(), &info) != 0) {
        return false;
    }
    dosDateTime = UnixToDosDateTime(static_cast<std::int64_t>(info.st_mtim.tv_sec));
    return dosDateTime != kInvalidDosDateTime;
}

bool SetFileDateTime(const FileHandle& handle, std::uint32_t dosDateTime) {
    std::int64_t seconds = 0;
    if (!handle.IsOpen() || ConsumeFileFault(FileOp::SetDateTime) || !DosDateTimeToUnix(dosDateTime, seconds)) {
        return false;
    }
    timespec times[2] = {};
    // The modification time's tv_nsec stays 0, so the time set has whole seconds only.
    times[0].tv_nsec = UTIME_OMIT; // access time stays
    times[1].tv_sec = static_cast<time_t>(seconds);
    return futimens(handle.Descriptor(), times) == 0;
}

bool SafeCreateDirectory(const std::string& path) {
    // The fault is checked first, so even an empty path uses it up; mkdir's 0777 is narrowed by
    // the umask.
    return !ConsumeFileFault(FileOp::MakeDirectory) && !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

bool SafeRemoveDirectory(const std::string& path) {
    return !ConsumeFileFault(FileOp::RemoveDirectory) && !path.empty() && rmdir(path.c_str()) == 0;
}

} // namespace vlt
