#include "tools/run_output.h"

#include "simulation/landmarks.h"
#include "simulation/world.h"

#include <QBuffer>
#include <QtGlobal>
#include <QImage>
#include <array>
#include <cerrno>
#include <csignal>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace antsim {

namespace {

std::string SystemError(const std::string& what, const std::string& path)
{
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

template <class Int>
void AppendInt(std::string& out, Int value)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void AppendReal(std::string& out, double value) { out += FormatReal(value); }

} // namespace

TStatus CheckOutputPath(const std::string& path)
{
    namespace fs = std::filesystem;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return TStatus::Error("cannot write '" + path + "': it is a folder");
        if (!S_ISREG(info.st_mode))
            return TStatus::Error("cannot write '" + path + "': it is not a plain file (a named pipe or a device, say)");
    } else if (errno != ENOENT) {
        return TStatus::Error(SystemError("write", path));
    }
    const fs::path file(path);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return TStatus::Error(SystemError("write", path));
    return TStatus::Ok();
}

bool SamePath(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    if (fs::equivalent(a, b, failed))
        return true;
    const fs::path first = fs::weakly_canonical(fs::absolute(a, failed), failed);
    if (failed)
        return false;
    const fs::path second = fs::weakly_canonical(fs::absolute(b, failed), failed);
    return !failed && first == second;
}

namespace {

// The temporary files being written, for a termination signal to remove: fixed slots, each a
// name and whether it is in use, so that the handler needs no allocation and no lock.
constexpr int kPendingSlots = 16;
constexpr size_t kPendingNameBytes = 4096;
char g_pendingNames[kPendingSlots][kPendingNameBytes];
volatile std::sig_atomic_t g_pendingUsed[kPendingSlots];

int TakePendingSlot(const std::string& name)
{
    if (name.size() >= kPendingNameBytes)
        return -1;
    for (int slot = 0; slot < kPendingSlots; ++slot)
        if (!g_pendingUsed[slot]) {
            std::memcpy(g_pendingNames[slot], name.c_str(), name.size() + 1);
            g_pendingUsed[slot] = 1;
            return slot;
        }
    return -1;
}

void FreePendingSlot(int slot)
{
    if (slot >= 0)
        g_pendingUsed[slot] = 0;
}

extern "C" void RemovePendingAndEnd(int signal)
{
    for (int slot = 0; slot < kPendingSlots; ++slot)
        if (g_pendingUsed[slot])
            ::unlink(g_pendingNames[slot]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void RemovePendingFilesOnTermination()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, RemovePendingAndEnd);
}

TPendingFile::~TPendingFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    FreePendingSlot(slot_);
}

TStatus TPendingFile::Create(const std::string& target, const std::string& suffix)
{
    if (TStatus status = CheckOutputPath(target); !status)
        return status;
    namespace fs = std::filesystem;
    const fs::path file(target);
    // A hidden name beside the target: the same file system, so the rename replaces it at once.
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".part-XXXXXX")).string() + suffix;
    const int descriptor = ::mkstemps(pattern.data(), int(suffix.size()));
    if (descriptor < 0)
        return TStatus::Error(SystemError("write", target));
    // mkstemp makes the file for its owner alone; an output gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    target_ = target;
    temporary_ = pattern;
    slot_ = TakePendingSlot(temporary_);
    descriptor_ = descriptor;
    return TStatus::Ok();
}

TStatus TPendingFile::Write(std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TStatus::Error(SystemError("write", target_));
        done += size_t(n);
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        return TStatus::Error(SystemError("finish writing", target_));
    return TStatus::Ok();
}

TStatus TPendingFile::Commit()
{
    // Checked again: the name may have become something else meanwhile.
    if (TStatus status = CheckOutputPath(target_); !status)
        return status;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return TStatus::Error(SystemError("write", target_));
    temporary_.clear();
    FreePendingSlot(slot_);
    slot_ = -1;
    return TStatus::Ok();
}

TStatus WriteFileWhole(const std::string& path, std::string_view bytes)
{
    TPendingFile file;
    if (TStatus status = file.Create(path, ""); !status)
        return status;
    if (TStatus status = file.Write(bytes); !status)
        return status;
    return file.Commit();
}

std::string FormatReal(double value)
{
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 9);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatFixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return FormatReal(value);
    return std::string(buffer.data(), result.ptr);
}

std::string AntsCsv(const TWorld& world)
{
    std::string out = "index,x,y,dx,dy,state,goal,steps,best_heard,rest_ticks,load_ticks,tracked\n";
    out.reserve(out.size() + world.Ants.size() * 96);
    for (size_t i = 0; i < world.Ants.size(); ++i) {
        const THormiguita& ant = *world.Ants[i];
        AppendInt(out, i);
        for (const float value : {ant.Position.X, ant.Position.Y, ant.Direction.X, ant.Direction.Y}) {
            out += ',';
            AppendReal(out, value);
        }
        for (const int32_t value : {ant.State, ant.Goal, ant.Steps, ant.BestHeard, ant.RestTicks, ant.LoadTicks}) {
            out += ',';
            AppendInt(out, value);
        }
        out += ant.Tracked ? ",1\n" : ",0\n";
    }
    return out;
}

std::string LandmarksCsv(const TWorld& world)
{
    std::string out = "kind,x,y,radius\n";
    for (const TLandmark* landmark : world.Landmarks()) {
        const char* kind = landmark->Kind == TObjectKind::Obstacle ? "stone"
                           : landmark->Kind == TObjectKind::Food   ? "food"
                                                                   : "nest";
        const TVector3 position = landmark->Position;
        const float radius = landmark->Radius;
        out += kind;
        for (const float value : {position.X, position.Y, radius}) {
            out += ',';
            AppendReal(out, value);
        }
        out += '\n';
    }
    return out;
}

std::string SpawnMaskPgm(const TDrawing& mask)
{
    // Plain PGM keeps its lines at most 70 characters long; every row starts on a new line.
    constexpr size_t kMaxLine = 70;
    std::string out = "P2\n";
    AppendInt(out, mask.Width);
    out += ' ';
    AppendInt(out, mask.Height);
    out += "\n255\n";
    for (int32_t y = 0; y < mask.Height; ++y) {
        size_t lineLength = 0;
        for (int32_t x = 0; x < mask.Width; ++x) {
            const char* value = mask.GetColor(x, y) == 0 ? "0" : "255";
            const size_t length = std::strlen(value);
            if (lineLength > 0 && lineLength + 1 + length > kMaxLine) {
                out += '\n';
                lineLength = 0;
            } else if (lineLength > 0) {
                out += ' ';
                ++lineLength;
            }
            out += value;
            lineLength += length;
        }
        out += '\n';
    }
    return out;
}

std::string FramePng(const QImage& frame)
{
    // The frame's top bytes are 0, which a format with alpha would read as fully transparent.
    const QImage opaque = frame.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string FramePicturePath(const std::string& dir, int64_t frame)
{
    std::array<char, 40> name{};
    std::snprintf(name.data(), name.size(), "frame-%06lld.png", static_cast<long long>(frame));
    return (std::filesystem::path(dir) / name.data()).string();
}

std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += fields[i];
    }
    return line;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

namespace {

QtMessageHandler g_qtHandler = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

void QuietRuntimeFolderNotice() { g_qtHandler = qInstallMessageHandler(FilterQtMessages); }

} // namespace antsim
