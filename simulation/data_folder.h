#pragma once
// Where the programs find the pictures a world is built over: the working folder first, as always;
// when it has none of them, the folder the program was installed with (PREFIX/share/antsim for a program
// in PREFIX/bin), then the program's own folder (a build puts the pictures beside the programs).

#include <filesystem>
#include <string>
#include <vector>

namespace antsim {

/// The install's data folder, relative to the folder the programs are installed in.
inline constexpr const char* kInstalledDataFolder = "../share/antsim";

/// The folders tried after the working folder, in order, for a program in `programDir`.
std::vector<std::filesystem::path> DataFolderCandidates(const std::filesystem::path& programDir);

/// "." when the working folder holds any of the pictures (WorldPictureFiles), whether all of them
/// or not: a missing one is then named by the failure to load, never taken from elsewhere. Else
/// the first of DataFolderCandidates(programDir) that holds any; else "." again, so that the
/// failure to load names the working folder's picture.
std::string FindDataFolder(const std::filesystem::path& programDir);

/// What a program says once on standard error about the folder FindDataFolder chose: nothing for
/// the working folder, else which folder it is and why.
std::string DataFolderNote(const std::string& folder);

/// The folder of the running program (/proc/self/exe); empty when it cannot be told.
std::filesystem::path ProgramFolder();

} // namespace antsim
