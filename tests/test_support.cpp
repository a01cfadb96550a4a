/*
 * Gives the tests disposable folders, copies of generated pictures and a simulated full disk. The
 * two classes tie their effect to an object's life: the constructor sets it up and the destructor
 * undoes it. TTempDir affects just its own folder, whereas TFullDisk changes the limit and signal
 * handling of the whole process, so its lifetime should be kept short.
 */
#include "tests/test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace antsim {

std::filesystem::path GeneratedDataDir() { return ANTSIM_DATA_DIR; }

TTempDir::TTempDir()
{
    // Process id and counter together keep folders apart, both between test programs running side
    // by side and within one.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("antsim-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left its folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TTempDir::~TTempDir()
{
    // The overload with an error code does not report failures by throwing, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TTempDir::CopyGenerated(const std::string& name, const std::string& as) const
{
    std::filesystem::copy_file(GeneratedDataDir() / name, path_ / (as.empty() ? name : as),
                               std::filesystem::copy_options::overwrite_existing);
}

void TTempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + (path_ / name).string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TFullDisk::TFullDisk(rlim_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &before_) != 0)
        throw std::runtime_error("cannot read the file size limit");
    // By default this signal ends the process; ignored, it lets the write return an error.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before_;
    // The hard limit stays as it was, so an unprivileged process may raise the soft one again
    // afterwards.
    full.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &full) != 0)
        throw std::runtime_error("cannot set the file size limit");
}

TFullDisk::~TFullDisk()
{
    ::setrlimit(RLIMIT_FSIZE, &before_);
    // Comes after the limit is restored, so no write meets the low limit with the old handler in
    // place.
    std::signal(SIGXFSZ, handler_);
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace antsim
