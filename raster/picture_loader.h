#pragma once
// Loading the pictures the program reads: JPEG through libjpeg, BMP through Qt's reader.

#include "status.h"

#include <QImage>
#include <string>

/// The largest picture side, in dots, that the loader accepts; larger headers are refused before
/// anything is allocated.
inline constexpr int kMaxPictureSide = 16384;
/// The largest number of dots the loader accepts in one picture.
inline constexpr long long kMaxPictureDots = 64LL * 1024 * 1024;

/// Loads the picture `fileName`, choosing the decoder by the name's extension (".jpg"/".jpeg":
/// JPEG; ".bmp": BMP; case-insensitive). On success `out` is a Format_RGB32 image whose every
/// dot has a top byte of 0. On failure `out` is left unchanged and the message names the file and
/// the reason (missing, unreadable, empty, truncated, corrupt, not of the named format, too large).
TStatus LoadPicture(const std::string& fileName, QImage& out);
