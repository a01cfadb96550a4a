#pragma once
// What antsim-run writes: the ants, the landmarks, the spawn mask, the frame and the statistics
// line. Numbers are written the same whatever the user's regional settings.

#include "raster/output_file.h"
#include "raster/status.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <string_view>

class QImage;

namespace antsim {
class TWorld;
class TDrawing;

/// Whether `path` may be written as an output (ResolveOutputPath): nothing there yet in a folder
/// that is there and can be written, a plain file, or a symbolic link to either. Anything else (a
/// named pipe or a device, whose writer would wait for a reader; a folder) is refused without
/// opening it, saying why.
TStatus CheckOutputPath(const std::string& path);
/// Whether two names lead to one file: the same canonical path (the folders resolved, the last
/// part as written when it is not there yet), or the same existing file (a hard link, say).
bool SamePath(const std::string& a, const std::string& b);

/// Writes `bytes` into `path` whole or not at all (TOutputFile); the message names the file.
TStatus WriteFileWhole(const std::string& path, std::string_view bytes);
/// "cannot write 'PATH': REASON", for a failure of TOutputFile.
TStatus OutputFailure(const std::string& path, const TStatus& status);

/// The fields of one CSV line joined with commas (fields hold no commas or quotes here).
std::string JoinFields(const std::vector<std::string>& fields);
/// One CSV line's fields, split at every comma; a line without a comma is one field.
std::vector<std::string> SplitFields(const std::string& line);
/// Qt's notice about a missing runtime folder, which every headless run without a login session
/// would print and which concerns nothing here, is left out; Qt's other notices go to standard
/// error as usual.
void QuietRuntimeFolderNotice();

/// A real as with printf's "%.9g" (enough digits to give a float back exactly).
std::string FormatReal(double value);
/// A real with a fixed number of decimals.
std::string FormatFixed(double value, int decimals);

/// index,x,y,dx,dy,state,goal,steps,best_heard,rest_ticks,load_ticks,tracked; one row per ant.
std::string AntsCsv(const TWorld& world);
/// kind,x,y,radius; one row per landmark in drawing order.
std::string LandmarksCsv(const TWorld& world);
/// The mask as a plain PGM: 0 where the dot is a spawn dot (colour value 0), 255 elsewhere.
std::string SpawnMaskPgm(const TDrawing& mask);
/// `frame` (32 bits per dot, top byte ignored) as PNG bytes; empty if encoding fails.
std::string FramePng(const QImage& frame);
/// Where --frames puts the picture of world frame `frame`: DIR/frame-000000.png, with at least six
/// digits so that the names sort by frame.
std::string FramePicturePath(const std::string& dir, int64_t frame);

} // namespace antsim
