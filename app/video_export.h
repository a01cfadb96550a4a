#pragma once
// TVideoExport: a video of a run made in the background by the headless runner (antsim-run), which
// replays the run's session frame by frame and hands the frames to ffmpeg. The window goes on
// running meanwhile; the outcome comes back through Finished.

#include "raster/status.h"
#include "simulation/session.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace antsim {

class TVideoExport : public QObject {
public:
    /// The runner's name beside the window's program.
    static constexpr const char* kRunnerName = "antsim-run";

    TVideoExport();
    /// Stops a video still being made (its file is then not written).
    ~TVideoExport() override;

    /// Starts `runner` on `session` (from TRunController::SessionSnapshot, up to the last frame the
    /// video shows), over the pictures in `dataDir`, writing the video `output` (MP4, or GIF by
    /// its ending). Fails at once, with the reason, when the session cannot be written or the
    /// runner does not start.
    TStatus Start(const QString& runner, const QString& dataDir, TSession session, const QString& output);
    bool Running() const;
    /// The output of the video being made, or last made.
    const QString& Output() const { return output_; }

    /// Called when the runner ended: ok, or its last words on standard error.
    std::function<void(const TStatus&)> Finished;

private:
    void Done(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString output_;
};

} // namespace antsim
