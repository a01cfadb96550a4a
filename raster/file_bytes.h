#pragma once
// Reading a whole file the program was pointed at, safely: a named pipe, a device or a folder is
// refused without blocking, and a file larger than the caller allows is refused before anything
// is allocated.

#include "raster/status.h"

#include <cstdint>
#include <optional>
#include <string>

namespace antsim {

/// The bytes of the plain file `path` (at most `maxBytes` long), or the reason they cannot be had,
/// for a message ("file not found", "it is a folder, not a file", "it is not a plain file", "the
/// file is too large (N bytes, at most M)", …).
TResult<std::string> ReadFileBytes(const std::string& path, int64_t maxBytes);
/// The first `count` bytes of the plain file `path` (fewer when it is shorter), refused as
/// ReadFileBytes refuses what is not a plain file, without blocking.
TResult<std::string> ReadFileStart(const std::string& path, size_t count);
/// Whether nothing at all is there under `path`: no file, no folder, not even a symbolic link (a
/// dangling one or a loop counts as there). Any other doubt (a folder on the way that cannot be
/// searched, say) counts as there too, so that reading it reports the reason.
bool FileAbsent(const std::string& path);

} // namespace antsim
