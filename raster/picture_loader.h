#pragma once
// Loading the pictures the program reads: JPEG through libjpeg, BMP through Qt's reader.

#include "raster/status.h"

#include <QImage>
#include <string>

namespace antsim {

/// How large a picture may be for the part it plays: a header beyond these is refused before
/// anything is allocated, and so is a file larger than such a picture can take.
struct TPictureLimits {
    int MaxSide = 0;        // dots on either side
    long long MaxDots = 0;  // width × height
};

/// The playfield picture and its dark twin. A start-up with both at the most dots and of the
/// costliest kind (progressive JPEG in many scans, full colour resolution, noise) stays within 2 s
/// and 512 MB on this project's machine: `antsim_genpictures DIR --largest` writes such a set.
inline constexpr TPictureLimits kPlayfieldPictureLimits{8192, 4LL * 1024 * 1024};
/// The stone pictures and the window's banner.
inline constexpr TPictureLimits kSmallPictureLimits{1024, 1024LL * 1024};

/// Loads the picture `fileName`, choosing the decoder by the name's extension (".jpg"/".jpeg":
/// JPEG; ".bmp": BMP; case-insensitive), within `limits`. The file must be a plain file; anything
/// else (a folder, a named pipe, a device) is refused without waiting on it. On success `out` is a
/// Format_RGB32 image whose every dot has a top byte of 0. On failure `out` is left unchanged and
/// the message names the file and the reason (missing, not a plain file, unreadable, empty,
/// truncated, corrupt, not of the named format, too large, with the limit).
TStatus LoadPicture(const std::string& fileName, const TPictureLimits& limits, QImage& out);

} // namespace antsim
