#pragma once
// Small helpers shared by the tests: temporary folders and the generated pictures.

#include <filesystem>
#include <string>

namespace antsim {

/// The folder where the build puts the generated pictures.
std::filesystem::path GeneratedDataDir();

/// A fresh, empty folder under the system's temporary folder, removed when the object dies.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Copies a generated picture into this folder, under `as` (the same name when empty).
    void CopyGenerated(const std::string& name, const std::string& as = {}) const;
    /// Writes `bytes` into the file `name` of this folder.
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace antsim
