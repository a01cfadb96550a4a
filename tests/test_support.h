#pragma once
// Small helpers shared by the tests: temporary folders and the generated pictures.

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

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

/// While it lives, no file of this process may grow beyond `bytes`: a full disk, as the writers see
/// it (a write beyond it fails with "File too large" instead of ending the process).
class TFullDisk {
public:
    explicit TFullDisk(rlim_t bytes = 0);
    ~TFullDisk();
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int) = nullptr;
};

/// The bytes of the file `path`; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

} // namespace antsim
