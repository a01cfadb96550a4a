#pragma once
// What every picture fuzz target checks about one decoding.

#include "raster/picture_decode.h"

#include <cstddef>
#include <cstdint>

namespace antsim {

/// Decodes the input as `kind` and aborts if the loader broke its promises: a success must give a
/// Format_RGB32 picture within the size limits with every top byte 0; a failure must leave the
/// output untouched and name the file in its message.
void CheckPictureDecoding(const std::uint8_t* data, std::size_t size, PictureKind kind);

} // namespace antsim
