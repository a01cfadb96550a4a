// Loading a picture file: the extension picks the decoder, the file is read whole (after checking
// that it is a plain file of sane size), and the bytes go to the in-memory decoders.
#include "raster/picture_loader.h"

#include "raster/file_bytes.h"
#include "raster/picture_decode.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace antsim {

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

} // namespace

TStatus LoadPicture(const std::string& fileName, const TPictureLimits& limits, QImage& out)
{
    const std::optional<PictureKind> kind = PictureKindFromName(fileName);
    if (!kind)
        return PictureLoadError(fileName,
                                "unsupported picture format (the name must end in .jpg, .jpeg or .bmp)");
    const TResult<std::string> bytes = ReadFileBytes(fileName, MaxFileBytes(limits));
    if (!bytes)
        return PictureLoadError(fileName, bytes.Message());
    return LoadPictureFromMemory(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), *kind, fileName,
                                 limits, out);
}

} // namespace antsim
