#include "file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, int64_t maxBytes, std::string& bytes)
{
    // Non-blocking, so that a named pipe cannot hang the open.
    const TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return "file not found";
        if (error == EACCES || error == EPERM)
            return "the file cannot be read (permission denied)";
        return std::string("the file cannot be opened (") + std::strerror(error) + ")";
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return std::string("the file cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "it is not a plain file";
    if (info.st_size > maxBytes)
        return "the file is too large (" + std::to_string(info.st_size) + " bytes, at most " +
               std::to_string(maxBytes) + ")";

    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string("the file cannot be read (") + std::strerror(errno) + ")";
        if (n == 0)
            break; // the file shrank while being read: the caller sees what is there
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return std::nullopt;
}
