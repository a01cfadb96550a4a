/*
 * Runs an external program that makes a video from a saved session. Start writes the session into
 * a temporary folder and launches the process, which then works alongside the caller. When it
 * ends, Done deletes the folder and passes the outcome to the Finished callback.
 */
#include "app/video_export.h"

#include "app/run_controller.h"

namespace antsim {

namespace {

constexpr const char* kSessionName = "video.antsession";
// The runner's messages are short; a runaway one is cut here.
constexpr qsizetype kMaxMessageBytes = 4000;

} // namespace

TVideoExport::TVideoExport()
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is discarded, while standard error stays readable for Done's failure
    // message.
    process_.setStandardOutputFile(QProcess::nullDevice());
    // A runner that does not start is reported by Start; one that started ends here.
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) { Done(code, status); });
}

TVideoExport::~TVideoExport()
{
    if (process_.state() != QProcess::NotRunning) {
        // Disconnected before the kill, so that the wait below cannot call Done, and through it
        // Finished, during destruction.
        process_.disconnect(this);
        process_.kill();
        process_.waitForFinished();
    }
}

bool TVideoExport::Running() const { return process_.state() != QProcess::NotRunning; }

TStatus TVideoExport::Start(const QString& runner, const QString& dataDir, TSession session, const QString& output)
{
    if (Running())
        return TStatus::Error("A video is being made already");
    // Replacing the pointer deletes any earlier folder, so the Running check must come first: a
    // live runner may still need its session.
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid())
        return TStatus::Error("Cannot make a temporary folder for the video's session: " +
                              folder_->errorString().toStdString());
    const QString path = folder_->filePath(QString::fromLatin1(kSessionName));
    if (TStatus status = TRunController::WriteSession(path.toStdString(), std::move(session)); !status)
        return status;
    output_ = output;
    process_.start(runner, {QStringLiteral("--data"), dataDir, QStringLiteral("--session"), path,
                            QStringLiteral("--video"), output});
    // Blocks the caller until the process has started or failed to.
    if (!process_.waitForStarted())
        return TStatus::Error("Cannot start \"" + runner.toStdString() + "\": " + process_.errorString().toStdString());
    return TStatus::Ok();
}

void TVideoExport::Done(int exitCode, QProcess::ExitStatus status)
{
    // Released before Finished is called, so a callback that starts another video does not lose
    // its new folder.
    folder_.reset();
    TStatus outcome = TStatus::Ok();
    if (status != QProcess::NormalExit || exitCode != 0) {
        std::string said = process_.readAllStandardError().left(kMaxMessageBytes).trimmed().toStdString();
        // A runner that failed silently is reported in QProcess's own words.
        if (said.empty())
            said = process_.errorString().toStdString();
        outcome = TStatus::Error(said);
    }
    if (Finished)
        Finished(outcome);
}

} // namespace antsim
