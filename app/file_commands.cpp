#include "app/file_commands.h"

#include "app/comparison.h"
#include "app/file_dialogs.h"
#include "app/form.h"
#include "app/language.h"
#include "app/texts.h"
#include "app/video_export.h"
#include "app/window_font.h"
#include "raster/file_bytes.h"
#include "raster/output_file.h"
#include "simulation/session.h"
#include "simulation/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace antsim {

namespace {

constexpr const char* kPictureExtension = ".png";
constexpr const char* kCsvExtension = ".csv";
constexpr const char* kGifExtension = ".gif";
constexpr const char* kMp4Extension = ".mp4";
// Frame numbers in suggested names, zero-padded so that the files sort by frame.
constexpr int kNameFrameDigits = 6;

QString FileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

// Whether the file starts like a session: its first line names the format (after a byte order mark).
// Only a plain file is looked into (a named pipe would keep the window waiting); anything else is
// then refused by the state's reader, with the reason.
bool LooksLikeSession(const QString& path)
{
    const TResult<std::string> start = ReadFileStart(path.toStdString(), 64);
    if (!start)
        return false;
    std::string_view head = *start;
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    return head.substr(0, kSessionMagic.size()) == kSessionMagic;
}

} // namespace

TFileCommands::TFileCommands(QWidget* parent, TRunController& run, TForm1& form)
    : parent_(parent), run_(run), form_(form), lastFolder_(QDir::currentPath())
{
    run_.AddListener(&actedListener_);
}

TFileCommands::~TFileCommands() { run_.RemoveListener(&actedListener_); }

namespace {

// What a session holds of the user's doing: its events and each future's, not where it ends.
std::string History(TSession session)
{
    session.End.reset();
    return FormatSession(session);
}

} // namespace

bool TFileCommands::Unsaved() const
{
    // A press posted during the frame under way counts: it is taken first.
    run_.Settle();
    // Two futures: unsaved until a session holds them as they are.
    if (Compare && Compare->Active())
        return History(Compare->SessionSnapshot()) != savedComparison_;
    return actions_ != savedActions_ && !run_.Recorder().Recording();
}

void TFileCommands::MarkUnsaved() { ++actions_; }

QString TFileCommands::SuggestedName(const char* extension) const { return SuggestedName(extension, run_.World().Frame); }

QString TFileCommands::SuggestedName(const char* extension, int64_t frame) const
{
    return QStringLiteral("antsim-seed%1-frame%2%3")
        .arg(run_.World().StartSeed)
        .arg(frame, kNameFrameDigits, 10, QLatin1Char('0'))
        .arg(QLatin1String(extension));
}

QString TFileCommands::AskSavePath(const char* caption, const QString& suggested, const char* filter,
                                   const char* extension)
{
    QString path = AskSaveFileName(parent_, Tr(caption), QDir(lastFolder_).filePath(suggested),
                                                Tr(filter));
    if (path.isEmpty())
        return path;
    Remember(path);
    if (!path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
        path += QLatin1String(extension);
    return path;
}

QString TFileCommands::AskOpenPath(const char* caption, const char* filter)
{
    const QString path = AskOpenFileName(parent_, Tr(caption), lastFolder_, Tr(filter));
    if (!path.isEmpty())
        Remember(path);
    return path;
}

void TFileCommands::Remember(const QString& folderOf) { SetLastFolder(QFileInfo(folderOf).absolutePath()); }

void TFileCommands::SetLastFolder(const QString& folder)
{
    if (!folder.isEmpty())
        lastFolder_ = folder;
}

bool TFileCommands::Report(const TStatus& status)
{
    if (!status)
        ShowErrorReport(parent_, QString::fromStdString(status.Message()));
    return status.IsOk();
}

void TFileCommands::Confirm(const char* text, const std::string& path)
{
    if (form_.ShowNotice)
        form_.ShowNotice(Tr(text).arg(FileName(path)));
}

void TFileCommands::RememberFile(const std::string& path)
{
    const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    QStringList files = recent_;
    files.removeAll(file);
    files.prepend(file);
    SetRecentFiles(files);
}

void TFileCommands::SetRecentFiles(const QStringList& files)
{
    QStringList kept;
    for (const QString& file : files)
        if (!file.isEmpty() && !kept.contains(file) && kept.size() < kMaxRecentFiles)
            kept << file;
    if (kept == recent_)
        return;
    recent_ = kept;
    if (RecentChanged)
        RecentChanged();
}

void TFileCommands::ClearRecentFiles() { SetRecentFiles({}); }

void TFileCommands::SaveStateClick()
{
    if (!run_.Created())
        return;
    // The state of the frame the user asked at; the run may go on while the dialog is open.
    const int64_t frame = run_.World().Frame;
    const std::string state = run_.World().SaveState();
    if (const QString path =
            AskSavePath(kSaveStateCaption, SuggestedName(kSnapshotExtension, frame), kStateFileFilter, kSnapshotExtension);
        !path.isEmpty())
        WriteStateTo(path.toStdString(), state);
}

void TFileCommands::OpenStateClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskOpenPath(kOpenStateCaption, kStateFileFilter); !path.isEmpty())
        OpenStateFrom(path.toStdString());
}

bool TFileCommands::SaveStateTo(const std::string& path) { return WriteStateTo(path, run_.World().SaveState()); }

bool TFileCommands::WriteStateTo(const std::string& path, const std::string& state)
{
    if (!Report(TRunController::WriteState(path, state)))
        return false;
    RememberFile(path);
    Confirm(kStateSaved, path);
    return true;
}

bool TFileCommands::OpenStateFrom(const std::string& path)
{
    if (!Report(run_.OpenState(path)))
        return false;
    if (Compare)
        (void)Compare->End(1);
    savedActions_ = actions_;
    RememberFile(path);
    Confirm(kStateOpened, path);
    return true;
}

bool TFileCommands::SaveSessionClick()
{
    if (!run_.Created())
        return false;
    // The session up to the frame the user asked at; the run may go on while the dialog is open.
    const int64_t frame = run_.World().Frame;
    const uint64_t acted = actions_;
    TSession session = SessionNow();
    const QString path =
        AskSavePath(kSaveSessionCaption, SuggestedName(kSessionExtension, frame), kSessionFileFilter, kSessionExtension);
    return !path.isEmpty() && WriteSessionTo(path.toStdString(), std::move(session), acted);
}

TSession TFileCommands::SessionNow() const
{
    return Compare ? Compare->SessionSnapshot() : run_.SessionSnapshot(run_.World().Frame);
}

void TFileCommands::OpenSessionClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskOpenPath(kOpenSessionCaption, kSessionFileFilter); !path.isEmpty())
        OpenSessionFrom(path.toStdString());
}

bool TFileCommands::SaveSessionTo(const std::string& path) { return WriteSessionTo(path, SessionNow(), actions_); }

bool TFileCommands::WriteSessionTo(const std::string& path, TSession session, uint64_t acted)
{
    const std::string history = Compare && Compare->Active() ? History(session) : std::string();
    if (!Report(TRunController::WriteSession(path, std::move(session))))
        return false;
    savedComparison_ = history;
    // Saved: what was done up to the frame asked at. Actions taken since (a session played
    // back acts on its own) are still to be saved.
    savedActions_ = acted;
    RememberFile(path);
    Confirm(kSessionSaved, path);
    return true;
}

bool TFileCommands::OpenSessionFrom(const std::string& path)
{
    // The controller tells of the playback itself (TRunNotice::SessionOpened).
    if (!Report(run_.OpenSession(path)))
        return false;
    savedActions_ = actions_;
    if (Compare && !Report(Compare->Replay(path)))
        return false;
    // Two futures opened are saved as they start; their playback goes on to what the file holds.
    savedComparison_ = Compare && Compare->Active() ? History(Compare->SessionSnapshot()) : std::string();
    RememberFile(path);
    return true;
}

bool TFileCommands::OpenFile(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    const bool session = file.endsWith(QLatin1String(kSessionExtension), Qt::CaseInsensitive) ||
                         (!file.endsWith(QLatin1String(kSnapshotExtension), Qt::CaseInsensitive) &&
                          LooksLikeSession(file));
    return session ? OpenSessionFrom(path) : OpenStateFrom(path);
}

void TFileCommands::OpenRecent(const QString& path)
{
    if (!run_.Created())
        return;
    if (!QFileInfo::exists(path)) {
        QStringList files = recent_;
        files.removeAll(path);
        SetRecentFiles(files);
        if (form_.ShowNotice)
            form_.ShowNotice(Tr(kRecentMissing).arg(QFileInfo(path).fileName()));
        return;
    }
    Remember(path);
    OpenFile(path.toStdString());
}

void TFileCommands::SavePictureClick()
{
    if (!run_.Created())
        return;
    // The picture of the frame the user asked at; the run may go on while the dialog is open.
    const int64_t frame = run_.World().Frame;
    const QImage picture = PictureNow();
    if (const QString path = AskSavePath(kSavePictureCaption, SuggestedName(kPictureExtension, frame),
                                         kPictureFileFilter, kPictureExtension);
        !path.isEmpty())
        WritePictureTo(path.toStdString(), picture);
}

QImage TFileCommands::PictureNow() const
{
    // Composed afresh: between two pictures shown the run may have stepped on.
    run_.Show();
    const QImage* shown = form_.Shown();
    // The frame's top bytes are 0, which a format with alpha would take for transparent.
    return shown ? shown->convertToFormat(QImage::Format_RGB888) : QImage();
}

bool TFileCommands::SavePictureTo(const std::string& path) { return WritePictureTo(path, PictureNow()); }

bool TFileCommands::WritePictureTo(const std::string& path, const QImage& picture)
{
    const TStatus written = picture.isNull() ? TStatus::Error("there is no picture yet") : WritePictureFile(path, picture);
    if (!written)
        return Report(TStatus::Error("Cannot save the picture to \"" + path + "\": " + written.Message()));
    Confirm(kPictureSaved, path);
    return true;
}

void TFileCommands::ExportVideoClick()
{
    if (!run_.Created())
        return;
    if (ExportingVideo()) {
        if (form_.ShowNotice)
            form_.ShowNotice(Tr(kVideoBusy));
        return;
    }
    // The frames run so far when the user asked, to their last; the run may go on while the
    // dialog is open.
    const int64_t last = run_.Timeline().LastFrame();
    TSession session = run_.SessionSnapshot(last);
    // A GIF when its filter is picked or the name says so; an MP4 otherwise.
    QString filter;
    QString path = AskSaveFileName(parent_, Tr(kExportVideoCaption),
                                                QDir(lastFolder_).filePath(SuggestedName(kMp4Extension, last)),
                                                Tr(kVideoFileFilter), &filter);
    if (path.isEmpty())
        return;
    Remember(path);
    const bool gif = filter.contains(QLatin1String("*.gif")) || path.endsWith(QLatin1String(kGifExtension), Qt::CaseInsensitive);
    const char* extension = gif ? kGifExtension : kMp4Extension;
    if (!path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
        path += QLatin1String(extension);
    ExportVideo(path.toStdString(), std::move(session));
}

bool TFileCommands::ExportingVideo() const { return video_ && video_->Running(); }

bool TFileCommands::ExportVideoTo(const std::string& path)
{
    return ExportVideo(path, run_.SessionSnapshot(run_.Timeline().LastFrame()));
}

bool TFileCommands::ExportVideo(const std::string& path, TSession session)
{
    if (ExportingVideo())
        return false;
    if (run_.Timeline().LastFrame() <= run_.Timeline().FirstFrame()) {
        if (form_.ShowNotice)
            form_.ShowNotice(Tr(kNothingToExport));
        return false;
    }
    const QString runner = RunnerPath.isEmpty()
                               ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(TVideoExport::kRunnerName))
                               : RunnerPath;
    if (!QFileInfo(runner).isExecutable()) {
        ShowErrorBox(parent_, Tr(kVideoNoRunner).arg(QFileInfo(runner).absolutePath()));
        return false;
    }
    if (!video_) {
        video_ = std::make_unique<TVideoExport>();
        video_->Finished = [this](const TStatus& status) {
            const std::string output = video_->Output().toStdString();
            if (status)
                Confirm(kVideoSaved, output);
            else
                ShowErrorBox(parent_, Tr(kVideoFailed).arg(FileName(output)), QString::fromStdString(status.Message()));
        };
    }
    const QString data = QFileInfo(QString::fromStdString(DataDir)).absoluteFilePath();
    if (!Report(video_->Start(runner, data, std::move(session), QString::fromStdString(path))))
        return false;
    Confirm(kVideoStarted, path);
    return true;
}

std::string TFileCommands::ChartDataNow() const
{
    const TObserveControls& observe = *form_.Observe;
    return ChartCsv(observe.Samples, observe.SecondSamples ? &*observe.SecondSamples : nullptr);
}

void TFileCommands::SaveChartDataClick()
{
    // The lines as they stood when asked; the run may go on while the dialog is open.
    const int64_t frame = run_.World().Frame;
    const std::string csv = ChartDataNow();
    if (const QString path = AskSavePath(kSaveChartDataCaption, SuggestedName(kCsvExtension, frame), kCsvFileFilter,
                                         kCsvExtension);
        !path.isEmpty())
        SaveChartDataTo(path.toStdString(), csv);
}

void TFileCommands::SaveChartPictureClick()
{
    const int64_t frame = run_.World().Frame;
    const QImage picture = form_.Observe->Chart->grab().toImage();
    if (const QString path = AskSavePath(kSaveChartPictureCaption, SuggestedName(kPictureExtension, frame),
                                         kPictureFileFilter, kPictureExtension);
        !path.isEmpty())
        SaveChartPictureTo(path.toStdString(), picture);
}

bool TFileCommands::SaveChartDataTo(const std::string& path, const std::string& csv)
{
    if (const TStatus written = WriteOutputFile(path, csv); !written)
        return Report(TStatus::Error("Cannot save the chart's data to \"" + path + "\": " + written.Message()));
    Confirm(kChartDataSaved, path);
    return true;
}

bool TFileCommands::SaveChartPictureTo(const std::string& path, const QImage& picture)
{
    const TStatus written = picture.isNull() ? TStatus::Error("there is no picture yet") : WritePictureFile(path, picture);
    if (!written)
        return Report(TStatus::Error("Cannot save the chart's picture to \"" + path + "\": " + written.Message()));
    Confirm(kChartPictureSaved, path);
    return true;
}

} // namespace antsim
