// Loading a picture file: the extension picks the decoder, the file is read whole (after checking
// that it is a plain file of sane size), and the bytes go to the in-memory decoders.
#include "picture_loader.h"

#include "picture_decode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h> // open: its errno tells "missing" from "not allowed"
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No accepted picture needs more: the largest picture at 32 bits per dot, plus headers.
long long MaxFileBytes(const TPictureLimits& limits) { return limits.MaxDots * 4 + 1024 * 1024; }

std::optional<PictureKind> PictureKindFromName(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpg" || extension == "jpeg")
        return PictureKind::Jpeg;
    if (extension == "bmp")
        return PictureKind::Bmp;
    return std::nullopt;
}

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
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

std::string OpenProblem(const std::string& fileName, int error)
{
    struct stat link {};
    if (error == ENOENT && ::lstat(fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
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

// Reads the whole file into `bytes`; on failure returns the reason, for the message.
std::optional<std::string> ReadWholeFile(const std::string& fileName, const TPictureLimits& limits,
                                         std::vector<unsigned char>& bytes)
{
    // Look before opening: a named pipe or a device is never opened at all.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return OpenProblem(fileName, errno);
    if (std::optional<std::string> problem = KindProblem(info))
        return problem;
    // Non-blocking all the same, should the name be swapped for a pipe in between; the kind is
    // checked again on what was opened.
    const TFileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        return OpenProblem(fileName, errno);
    if (::fstat(file.get(), &info) != 0)
        return std::string("the file cannot be read (") + std::strerror(errno) + ")";
    if (std::optional<std::string> problem = KindProblem(info))
        return problem;
    if (info.st_size > MaxFileBytes(limits))
        return "the file is too large (" + std::to_string(info.st_size) + " bytes; a picture of at most " +
               std::to_string(limits.MaxDots) + " dots takes at most " + std::to_string(MaxFileBytes(limits)) + ")";

    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string("the file cannot be read (") + std::strerror(errno) + ")";
        if (n == 0)
            break; // the file shrank while being read: decode what is there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return std::nullopt;
}

} // namespace

TStatus LoadPicture(const std::string& fileName, const TPictureLimits& limits, QImage& out)
{
    const std::optional<PictureKind> kind = PictureKindFromName(fileName);
    if (!kind)
        return PictureLoadError(fileName,
                                "unsupported picture format (the name must end in .jpg, .jpeg or .bmp)");
    std::vector<unsigned char> bytes;
    if (std::optional<std::string> problem = ReadWholeFile(fileName, limits, bytes))
        return PictureLoadError(fileName, *problem);
    return LoadPictureFromMemory(bytes.data(), bytes.size(), *kind, fileName, limits, out);
}

bool PictureFileAbsent(const std::string& fileName)
{
    struct stat info {};
    return ::lstat(fileName.c_str(), &info) != 0 && errno == ENOENT;
}
