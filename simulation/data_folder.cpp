#include "simulation/data_folder.h"

#include "simulation/world_pictures.h"

#include <system_error>

namespace antsim {

namespace {

bool HoldsPictures(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_regular_file(folder / kBackgroundFile, error);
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
    if (HoldsPictures("."))
        return ".";
    for (const std::filesystem::path& folder : DataFolderCandidates(programDir))
        if (HoldsPictures(folder))
            return folder.string();
    return ".";
}

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

} // namespace antsim
