#include "simulation/data_folder.h"

#include "raster/file_bytes.h"
#include "simulation/world_pictures.h"

#include <algorithm>
#include <system_error>

namespace antsim {

namespace {

// Whether anything stands under one of the pictures' names in `folder` (a broken picture or a
// dangling link counts: reading it then says what is wrong with it).
bool HoldsAnyPicture(const std::filesystem::path& folder)
{
    const std::vector<std::string> files = WorldPictureFiles(folder.string());
    return std::any_of(files.begin(), files.end(), [](const std::string& file) { return !FileAbsent(file); });
}

} // namespace

std::vector<std::filesystem::path> DataFolderCandidates(const std::filesystem::path& programDir)
{
    if (programDir.empty())
        return {};
    return {(programDir / kInstalledDataFolder).lexically_normal(), programDir};
}

std::string FindDataFolder(const std::filesystem::path& programDir)
{
    if (HoldsAnyPicture("."))
        return ".";
    for (const std::filesystem::path& folder : DataFolderCandidates(programDir))
        if (HoldsAnyPicture(folder))
            return folder.string();
    return ".";
}

std::string DataFolderNote(const std::string& folder)
{
    if (folder == ".")
        return {};
    return "the pictures come from \"" + folder + "\" (the working folder holds none of them)";
}

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

} // namespace antsim
