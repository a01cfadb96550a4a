#pragma once
// Decoding a picture held in memory: the part of the picture loader that sees the file's bytes.
// LoadPicture reads the file and hands its bytes here; the fuzz targets call it directly.

#include "raster/picture_loader.h" // TPictureLimits
#include "raster/status.h"

#include <QImage>
#include <cstddef>
#include <string>

namespace antsim {

/// The picture formats the loader knows; the file name's extension decides which one applies.
enum class PictureKind { Jpeg, Bmp };

/// Decodes the `size` bytes at `data` as a picture of `kind`. On success `out` is a Format_RGB32
/// image whose every dot has a top byte of 0. On failure `out` is left unchanged and the message
/// reads `Cannot load picture "displayName": reason`. Any bytes are safe: nothing is read outside
/// them, and nothing is allocated for a picture beyond `limits`.
TStatus LoadPictureFromMemory(const unsigned char* data, std::size_t size, PictureKind kind,
                             const std::string& displayName, const TPictureLimits& limits, QImage& out);

/// The failure `Cannot load picture "displayName": reason`.
TStatus PictureLoadError(const std::string& displayName, const std::string& reason);

} // namespace antsim
