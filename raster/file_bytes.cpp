#include "raster/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h> // open: its errno tells "missing" from "not allowed"
#include <sys/stat.h>
#include <unistd.h>

namespace antsim {

namespace {

// Read beyond the size the file claims, to find its real end.
constexpr size_t kReadAhead = 4096;

class TFileHandle {
public:
    explicit TFileHandle(int descriptor) : descriptor_(descriptor) {}
    ~TFileHandle()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

std::string OpenProblem(const std::string& path, int error)
{
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "it is a symbolic link to a file that is not there";
    if (error == ENOENT || error == ENOTDIR)
        return "file not found";
    if (error == EACCES || error == EPERM)
        return "the file cannot be read (permission denied)";
    if (error == ELOOP)
        return "the file cannot be opened (a loop of symbolic links)";
    return std::string("the file cannot be opened (") + std::strerror(error) + ")";
}

// Anything but a plain file is refused: a named pipe or a device could keep a read waiting.
std::optional<std::string> KindProblem(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "it is not a plain file";
    return std::nullopt;
}

} // namespace

namespace {

// Opens the plain file `path` for reading into `file` (its kind and size in `info`), or says why
// not.
std::optional<std::string> OpenPlainFile(const std::string& path, int& file, struct stat& info)
{
    // Look before opening: a named pipe or a device is never opened at all.
    if (::stat(path.c_str(), &info) != 0)
        return OpenProblem(path, errno);
    if (std::optional<std::string> problem = KindProblem(info))
        return problem;
    // Non-blocking all the same, should the name be swapped for a pipe in between; the kind is
    // checked again on what was opened.
    file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return OpenProblem(path, errno);
    if (::fstat(file, &info) != 0)
        return std::string("the file cannot be read (") + std::strerror(errno) + ")";
    return KindProblem(info);
}

std::optional<std::string> ReadInto(const std::string& path, int64_t maxBytes, std::string& bytes)
{
    int descriptor = -1;
    struct stat info {};
    const std::optional<std::string> openProblem = OpenPlainFile(path, descriptor, info);
    const TFileHandle file(descriptor);
    if (openProblem)
        return openProblem;
    if (info.st_size > maxBytes)
        return "the file is too large (" + std::to_string(info.st_size) + " bytes, at most " +
               std::to_string(maxBytes) + ")";

    // The size is a first guess: files the system makes as they are read (/proc, say) claim 0
    // bytes, and a file may grow meanwhile. Read on to the end, within the limit.
    bytes.resize(static_cast<size_t>(std::max<off_t>(info.st_size, 0)) + kReadAhead);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (int64_t(got) > maxBytes)
                return "the file is too large (more than " + std::to_string(maxBytes) + " bytes)";
            bytes.resize(std::min<size_t>(bytes.size() * 2, size_t(maxBytes) + 1));
        }
        const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string("the file cannot be read (") + std::strerror(errno) + ")";
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (int64_t(got) > maxBytes)
        return "the file is too large (more than " + std::to_string(maxBytes) + " bytes)";
    bytes.resize(got);
    return std::nullopt;
}

} // namespace

TResult<std::string> ReadFileBytes(const std::string& path, int64_t maxBytes)
{
    std::string bytes;
    if (std::optional<std::string> problem = ReadInto(path, maxBytes, bytes))
        return TStatus::Error(std::move(*problem));
    return bytes;
}

TResult<std::string> ReadFileStart(const std::string& path, size_t count)
{
    int descriptor = -1;
    struct stat info {};
    const std::optional<std::string> problem = OpenPlainFile(path, descriptor, info);
    const TFileHandle file(descriptor);
    if (problem)
        return TStatus::Error(*problem);
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(file.Get(), bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TStatus::Error(std::string("the file cannot be read (") + std::strerror(errno) + ")");
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool FileAbsent(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

} // namespace antsim
