#include "raster/output_file.h"

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <dirent.h>   // the stale part files of a folder
#include <fcntl.h>    // open, the part file's lock
#include <mutex>
#include <string>
#include <sys/stat.h> // lstat, fchmod
#include <unistd.h>   // write, fsync, readlink
#include <unordered_set>

namespace antsim {

namespace {

// As the system itself: more links than this on one name are taken for a loop.
constexpr int kMaxLinks = 40;
constexpr std::string_view kPartPrefix = ".antsim.part-";
constexpr const char* kNotPlain = "it is not a plain file (a named pipe or a device, say)";

std::string SystemReason(int error) { return std::strerror(error); }

// The folder a name lies in, as the system reads it.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a symbolic link holds, read relative to the link's own folder when it is relative.
TResult<std::string> LinkTarget(const std::string& link)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0)
        return TStatus::Error(SystemReason(errno));
    if (size_t(n) >= target.size())
        return TStatus::Error(SystemReason(ENAMETOOLONG));
    target.resize(size_t(n));
    if (target.empty())
        return TStatus::Error(SystemReason(ENOENT));
    if (target.front() == '/')
        return target;
    return FolderOf(link) + "/" + target;
}

// Whether a new file can be made in `folder` and one there renamed over.
TStatus FolderWritable(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return TStatus::Error(SystemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return TStatus::Error(SystemReason(ENOTDIR));
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return TStatus::Error(SystemReason(errno));
    return TStatus::Ok();
}

// The part files being written, for a termination signal to remove: fixed slots, each a name and
// whether it is in use, so that the handler needs no allocation and no lock.
constexpr int kPartSlots = 16;
constexpr size_t kPartNameBytes = 4096;
char g_partNames[kPartSlots][kPartNameBytes];
volatile std::sig_atomic_t g_partUsed[kPartSlots];

int TakePartSlot(const std::string& name)
{
    if (name.size() >= kPartNameBytes)
        return -1;
    for (int slot = 0; slot < kPartSlots; ++slot)
        if (!g_partUsed[slot]) {
            std::memcpy(g_partNames[slot], name.c_str(), name.size() + 1);
            g_partUsed[slot] = 1;
            return slot;
        }
    return -1;
}

void FreePartSlot(int slot)
{
    if (slot >= 0)
        g_partUsed[slot] = 0;
}

extern "C" void RemovePartsAndEnd(int signal)
{
    for (int slot = 0; slot < kPartSlots; ++slot)
        if (g_partUsed[slot])
            ::unlink(g_partNames[slot]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A write lock on the whole of an open file, owned by that open file (not the process): taken
// without waiting; false when someone else holds one.
bool LockWhole(int descriptor)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// The process id a part file's name carries; 0 when the name is not one of ours.
pid_t PartOwner(std::string_view name)
{
    if (name.substr(0, kPartPrefix.size()) != kPartPrefix)
        return 0;
    name.remove_prefix(kPartPrefix.size());
    constexpr size_t kMaxDigits = 9; // a process id is below 2^22
    int64_t pid = 0;
    size_t digits = 0;
    for (; digits < name.size() && digits <= kMaxDigits && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    if (digits == 0 || digits > kMaxDigits || digits >= name.size() || name[digits] != '-')
        return 0;
    return pid_t(pid);
}

// Removes the part files of `folder` whose writer is gone: the process their name carries no
// longer runs here, and nobody holds their lock (a writer on another machine sharing the folder
// does). Our own, and any in doubt, stay. Once a folder per process: a folder of a hundred
// thousand pictures is read once, not once a picture.
void RemoveStaleParts(const std::string& folder)
{
    static std::mutex lock;
    static std::unordered_set<std::string> done;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!done.insert(folder).second)
            return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int folderDescriptor = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = PartOwner(entry->d_name);
        if (owner <= 0 || owner == ::getpid())
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        const int descriptor =
            ::openat(folderDescriptor, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info {};
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && LockWhole(descriptor))
            ::unlinkat(folderDescriptor, entry->d_name, 0);
        ::close(descriptor);
    }
    ::closedir(dir);
}

} // namespace

TResult<std::string> ResolveOutputPath(const std::string& path)
{
    if (path.empty())
        return TStatus::Error(SystemReason(ENOENT));
    // What the system finds at the end of the links, looked at first: it also knows the links
    // that name an open file (/proc/self/fd/N), whose text is no name to follow.
    struct stat followed {};
    const bool found = ::stat(path.c_str(), &followed) == 0;
    const int foundError = errno;
    if (!found && foundError == ELOOP)
        return TStatus::Error("its symbolic links go round in a loop");
    if (found && S_ISDIR(followed.st_mode))
        return TStatus::Error("it is a folder");
    if (found && !S_ISREG(followed.st_mode))
        return TStatus::Error(kNotPlain);
    if (!found && foundError != ENOENT)
        return TStatus::Error(SystemReason(foundError));

    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT || found)
                return TStatus::Error(SystemReason(errno));
            // A new name: its folder must be there to take it.
            if (TStatus status = FolderWritable(FolderOf(current)); !status)
                return links == 0 ? status
                                  : TStatus::Error("it is a symbolic link to '" + current + "', which cannot be made: " +
                                                   status.Message());
            return current;
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == kMaxLinks)
                return TStatus::Error("its symbolic links go round in a loop");
            TResult<std::string> next = LinkTarget(current);
            if (!next)
                return next.Status();
            current = std::move(*next);
            continue;
        }
        // The file the links lead to must be the one the system found through them.
        if (!found || !S_ISREG(info.st_mode) || info.st_dev != followed.st_dev || info.st_ino != followed.st_ino)
            return TStatus::Error(kNotPlain);
        if (TStatus status = FolderWritable(FolderOf(current)); !status)
            return status;
        return current;
    }
}

TOutputFile::~TOutputFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!part_.empty())
        ::unlink(part_.c_str());
    FreePartSlot(slot_);
}

TStatus TOutputFile::Create(const std::string& path, bool named, const std::string& suffix)
{
    TResult<std::string> target = ResolveOutputPath(path);
    if (!target)
        return target.Status();
    // The output gets the rights of the file it replaces, or the usual ones.
    struct stat earlier {};
    mode_t mode = 0;
    if (::stat(target->c_str(), &earlier) == 0) {
        mode = earlier.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string folder = FolderOf(*target);
    int descriptor = -1;
    std::string name;
    // Without a name: nothing is left if the process dies. Linking it into place later goes
    // through /proc, which must be there.
    if (!named && ::access("/proc/self/fd", X_OK) == 0)
        descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor < 0) {
        RemoveStaleParts(folder);
        name = folder + "/" + std::string(kPartPrefix) + std::to_string(::getpid()) + "-XXXXXX" + suffix;
        descriptor = ::mkostemps(name.data(), int(suffix.size()), O_CLOEXEC);
        if (descriptor < 0)
            return TStatus::Error(SystemReason(errno));
        // Held until the file is in place: a part file nobody holds is one its writer left.
        LockWhole(descriptor);
        slot_ = TakePartSlot(name);
    }
    ::fchmod(descriptor, mode);
    path_ = path;
    target_ = std::move(*target);
    part_ = name;
    failure_.clear();
    placed_ = false;
    descriptor_ = descriptor;
    return TStatus::Ok();
}

TStatus TOutputFile::Fail(const std::string& reason)
{
    if (failure_.empty())
        failure_ = reason;
    return TStatus::Error(failure_);
}

TStatus TOutputFile::Append(std::string_view bytes)
{
    if (!failure_.empty())
        return TStatus::Error(failure_);
    if (descriptor_ < 0)
        return Fail(SystemReason(EBADF));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(SystemReason(n < 0 ? errno : ENOSPC));
        done += size_t(n);
    }
    return TStatus::Ok();
}

bool TOutputFile::NameAnonymous()
{
    // A name of our own pattern beside the target, for the rename: taken by a link, which fails
    // on a name that is there (one left by an earlier process with our id, say).
    static std::atomic<unsigned> counter{0};
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = FolderOf(target_) + "/" + std::string(kPartPrefix) + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter++);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            part_ = name;
            slot_ = TakePartSlot(part_);
            return true;
        }
        if (errno != EEXIST) {
            (void)Fail(SystemReason(errno));
            return false;
        }
    }
    (void)Fail(SystemReason(EEXIST));
    return false;
}

TStatus TOutputFile::PutInPlace()
{
    if (!failure_.empty())
        return TStatus::Error(failure_);
    if (descriptor_ < 0 || placed_)
        return Fail(SystemReason(EBADF));
    // Only what reached the disk is put in place: a write the system took in and failed to store
    // shows here, while the earlier file is still whole.
    if (::fsync(descriptor_) != 0)
        return Fail(SystemReason(errno));
    // Looked at again: the name may have become something else meanwhile.
    TResult<std::string> target = ResolveOutputPath(path_);
    if (!target)
        return Fail(target.Message());
    if (*target != target_)
        return Fail("it changed while it was being written");
    if (part_.empty() && !NameAnonymous())
        return TStatus::Error(failure_);
    if (::rename(part_.c_str(), target_.c_str()) != 0)
        return Fail(SystemReason(errno));
    part_.clear();
    placed_ = true;
    FreePartSlot(slot_);
    slot_ = -1;
    // The rename itself reaches the disk with its folder.
    if (const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return TStatus::Ok();
}

TStatus TOutputFile::Commit()
{
    TStatus status = PutInPlace();
    if (TStatus closed = Close(); status && !closed)
        status = closed;
    return status;
}

TStatus TOutputFile::CommitAndKeepOpen() { return PutInPlace(); }

TStatus TOutputFile::Close()
{
    if (descriptor_ < 0)
        return failure_.empty() ? TStatus::Ok() : TStatus::Error(failure_);
    if (placed_ && failure_.empty() && ::fsync(descriptor_) != 0)
        (void)Fail(SystemReason(errno));
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        (void)Fail(SystemReason(errno));
    return failure_.empty() ? TStatus::Ok() : TStatus::Error(failure_);
}

TStatus WriteOutputFile(const std::string& path, std::string_view bytes)
{
    TOutputFile file;
    if (TStatus status = file.Create(path); !status)
        return status;
    if (TStatus status = file.Append(bytes); !status)
        return status;
    return file.Commit();
}

TStatus WritePictureFile(const std::string& path, const QImage& picture)
{
    // The top bytes are 0, which a format with alpha would read as fully transparent.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
        return TStatus::Error("the picture cannot be encoded as PNG");
    return WriteOutputFile(path, std::string_view(bytes.constData(), size_t(bytes.size())));
}

void RemovePartFilesOnTermination()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, RemovePartsAndEnd);
}

} // namespace antsim
