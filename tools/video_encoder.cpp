#include "tools/video_encoder.h"

#include <QImage>
#include <QStandardPaths>
#include <QStringList>

namespace antsim {

namespace {

/// How long ffmpeg may take to start, and to take one frame off the pipe.
constexpr int kStartMs = 30000;
constexpr int kFrameMs = 120000;

} // namespace

TVideoEncoder::~TVideoEncoder()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
}

TStatus TVideoEncoder::Start(const std::string& path, TVideoFormat format, int32_t width, int32_t height, int fps,
                             const std::string& writeTo)
{
    path_ = path;
    width_ = width;
    height_ = height;
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kProgram));
    if (program.isEmpty())
        return TStatus::Error("Cannot write the video \"" + path + "\": it needs the program '" + kProgram +
                              "', which is not installed (not found on the PATH; on Debian: apt-get install " +
                              kProgram + ")");

    // The frames arrive as raw rows of blue, green, red and an ignored byte.
    QStringList args{"-hide_banner", "-loglevel", "error", "-nostats",
                     "-f", "rawvideo", "-pixel_format", "bgr0",
                     "-video_size", QString("%1x%2").arg(width).arg(height),
                     "-framerate", QString::number(fps), "-i", "pipe:0"};
    if (format == TVideoFormat::Mp4)
        // H.264 in its common 4:2:0 form, which needs an even width and height.
        args << "-vf" << "pad=ceil(iw/2)*2:ceil(ih/2)*2" << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    else
        // A palette of its own for each frame, made as the frame arrives: no frame waits for the
        // others, so memory stays the same however long the video.
        args << "-filter_complex" << "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1";
    // "file:" keeps a name that looks like an option or a protocol a file name.
    args << "-y" << QString::fromStdString("file:" + (writeTo.empty() ? path : writeTo));

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(program, args);
    if (!process_->waitForStarted(kStartMs))
        return Failed("'" + program.toStdString() + "' did not start: " + process_->errorString().toStdString());
    return TStatus::Ok();
}

TStatus TVideoEncoder::Add(const QImage& frame)
{
    if (!process_)
        return TStatus::Error("Cannot write the video \"" + path_ + "\": it was not started");
    const QImage rows = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                            ? frame
                            : frame.convertToFormat(QImage::Format_RGB32);
    if (rows.width() != width_ || rows.height() != height_)
        return Failed("a frame of another size");
    const auto rowBytes = qint64(width_) * 4;
    for (int y = 0; y < height_; ++y)
        if (process_->write(reinterpret_cast<const char*>(rows.constScanLine(y)), rowBytes) != rowBytes)
            return Failed("ffmpeg stopped taking frames");
    // Hand the frame over before the next one, so that no more than one waits in memory.
    while (process_->bytesToWrite() > 0)
        if (!process_->waitForBytesWritten(kFrameMs))
            return Failed("ffmpeg stopped taking frames");
    ++framesAdded_;
    return TStatus::Ok();
}

TStatus TVideoEncoder::Finish()
{
    if (!process_)
        return TStatus::Error("Cannot write the video \"" + path_ + "\": it was not started");
    process_->closeWriteChannel();
    process_->waitForFinished(-1);
    if (process_->exitStatus() != QProcess::NormalExit || process_->exitCode() != 0)
        return Failed("ffmpeg failed");
    process_.reset();
    return TStatus::Ok();
}

TStatus TVideoEncoder::Failed(const std::string& what)
{
    std::string message = "Cannot write the video \"" + path_ + "\": " + what;
    if (process_) {
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished();
        }
        const QString said = QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
        if (!said.isEmpty())
            message += " (" + said.toStdString() + ")";
        process_.reset();
    }
    return TStatus::Error(message);
}

} // namespace antsim
