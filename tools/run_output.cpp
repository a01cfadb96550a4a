/*
 * Builds the text and picture bytes that a run writes (CSV, PGM, PNG) and handles the paths they
 * go to. The formatters return a whole string and touch no file; WriteFileWhole is what hands such
 * bytes to the disk, and like CheckOutputPath it words a failure through OutputFailure. The CSV
 * and PGM builders share AppendInt and AppendReal, which rest on std::to_chars and so ignore the
 * locale. The one shared state is the Qt message handler that QuietRuntimeFolderNotice saves and
 * its filter forwards to.
 */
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

template <class Int>
void AppendInt(std::string& out, Int value)
{
    // A 64-bit integer needs at most 20 characters, as -9223372036854775808 does, so to_chars
    // cannot run out of room and its error is not looked at.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void AppendReal(std::string& out, double value) { out += FormatReal(value); }

} // namespace

TStatus CheckOutputPath(const std::string& path)
{
    const TResult<std::string> target = ResolveOutputPath(path);
    return target ? TStatus::Ok() : OutputFailure(path, target.Status());
}

TStatus OutputFailure(const std::string& path, const TStatus& status)
{
    // A success passes through unchanged, so a caller can wrap a result without testing it first.
    return status ? status : TStatus::Error("cannot write '" + path + "': " + status.Message());
}

bool SamePath(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    // This sees through hard and symbolic links but gives false for a name that is not there yet;
    // the comparison of canonical paths below covers that case.
    if (fs::equivalent(a, b, failed))
        return true;
    // weakly_canonical can leave a relative name relative when nothing of it exists, so both are
    // made absolute first: in /work, "out.csv" then equals "/work/out.csv".
    const fs::path first = fs::weakly_canonical(fs::absolute(a, failed), failed);
    if (failed)
        return false;
    const fs::path second = fs::weakly_canonical(fs::absolute(b, failed), failed);
    return !failed && first == second;
}

TStatus WriteFileWhole(const std::string& path, std::string_view bytes)
{
    return OutputFailure(path, WriteOutputFile(path, bytes));
}

std::string FormatReal(double value)
{
    std::array<char, 40> buffer{};
    // Nine is the count of significant digits, not of decimals: the float 0.1 becomes 0.100000001,
    // while 2.5 stays 2.5.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 9);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatFixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // Fixed notation spells out every digit before the point, so 1e300 overflows the 64
    // characters; it is then written in the general form, as 1e+300.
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
        // The two loops and the tracked flag after them follow the order of the header line, so a
        // new column has to go in at the same place in both.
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
        // Whatever is neither Obstacle nor Food is written as "nest", so a further kind would need
        // its own case here.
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
            // The 1 is the space before the value. In a row of 255s, 17 values fill 17 * 3 + 16 =
            // 67 characters; one more would make 71, so it starts a new line. Testing lineLength
            // first keeps a line from opening with a space or a row with an empty line.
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
    // PNG data contains zero bytes, so the length is passed on instead of relying on a terminator.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string FramePicturePath(const std::string& dir, int64_t frame)
{
    std::array<char, 40> name{};
    // Six is a minimum width: frame 42 gives frame-000042.png and frame 1234567 gives
    // frame-1234567.png. IsFramePictureName is declared for the same pattern, so the two must
    // change together.
    std::snprintf(name.data(), name.size(), "frame-%06lld.png", static_cast<long long>(frame));
    return (std::filesystem::path(dir) / name.data()).string();
}

// Nothing is quoted or escaped, so a comma inside a field would come back from SplitFields as two
// fields. An empty list gives an empty line, which SplitFields reads as one empty field.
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
        // Without a further comma, npos - start exceeds what is left and substr stops at the end
        // of the line. Empty fields are kept: "a,,b," gives "a", "", "b" and "".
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

// To be called once: a second call would get the filter itself back as the previous handler, and
// the filter would then forward to itself without end.
void QuietRuntimeFolderNotice() { g_qtHandler = qInstallMessageHandler(FilterQtMessages); }

} // namespace antsim
