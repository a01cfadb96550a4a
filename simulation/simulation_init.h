#pragma once
// Start-up of the simulation module: the settings' defaults, the stone pictures with their masks
// and the dark playfield picture the stones' shadows are cut from. Read-only afterwards.

#include "drawing.h"
#include "status.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kFirstStoneFile = "piedra01.bmp";
inline constexpr const char* kShadowFile = "nbackgroundDark.jpg";
inline constexpr int kMaxStonePictures = 9;
/// A stone is drawn 15 dots up and left of its centre and its shadow 5 dots further down and
/// right; opaque dots beyond these columns and rows would land outside the playfield.
inline constexpr int kStoneMaxColumns = 31;
inline constexpr int kStoneMaxRows = 41;

extern std::vector<std::unique_ptr<TDrawing>> StoneSprites;
extern std::vector<TCoordsArray> StoneMasks;
extern std::unique_ptr<TDrawing> ShadowSurface;

/// The path of the data file `name` in `dataDir`; the bare name for "." or "".
std::string DataFilePath(const std::string& dataDir, const std::string& name);

/// Settings defaults; then "piedra01.bmp", and 02 … 09 while each next one exists, with their
/// masks for key colour 0; then the dark picture; all from `dataDir`. On failure the message names
/// the file and the reason, and the module data is released.
TStatus InitSimulation(const std::string& dataDir = ".");
/// Releases the stone pictures, their masks and the dark picture.
void ReleaseSimulation();
