#include "app/file_commands.h"

#include "app/comparison.h"
#include "app/form.h"
#include "app/language.h"
#include "app/texts.h"
#include "app/video_export.h"
#include "app/window_font.h"
#include "raster/output_file.h"
#include "simulation/session.h"
#include "simulation/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>

namespace antsim {

namespace {

constexpr const char* kPictureExtension = ".png";
constexpr const char* kGifExtension = ".gif";
constexpr const char* kMp4Extension = ".mp4";
// Frame numbers in suggested names, zero-padded so that the files sort by frame.
constexpr int kNameFrameDigits = 6;

QString FileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

// Whether the file starts like a session: its first line names the format (after a byte order mark).
bool LooksLikeSession(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.startsWith(QByteArray(kSessionMagic.data(), qsizetype(kSessionMagic.size())));
}

} // namespace

TFileCommands::TFileCommands(QWidget* parent, TRunController& run, TForm1& form)
    : parent_(parent), run_(run), form_(form), lastFolder_(QDir::currentPath())
{
}

TFileCommands::~TFileCommands() = default;

QString TFileCommands::SuggestedName(const char* extension) const
{
    const TWorld& world = run_.World();
    return QStringLiteral("antsim-seed%1-frame%2%3")
        .arg(world.StartSeed)
        .arg(world.Frame, kNameFrameDigits, 10, QLatin1Char('0'))
        .arg(QLatin1String(extension));
}

QString TFileCommands::AskSavePath(const char* caption, const QString& suggested, const char* filter,
                                   const char* extension)
{
    QString path = QFileDialog::getSaveFileName(parent_, Tr(caption), QDir(lastFolder_).filePath(suggested),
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
    const QString path = QFileDialog::getOpenFileName(parent_, Tr(caption), lastFolder_, Tr(filter));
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
    if (const QString path = AskSavePath(kSaveStateCaption, SuggestedName(kSnapshotExtension), kStateFileFilter,
                                         kSnapshotExtension);
        !path.isEmpty())
        SaveStateTo(path.toStdString());
}

void TFileCommands::OpenStateClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskOpenPath(kOpenStateCaption, kStateFileFilter); !path.isEmpty())
        OpenStateFrom(path.toStdString());
}

bool TFileCommands::SaveStateTo(const std::string& path)
{
    if (!Report(run_.SaveState(path)))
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
    RememberFile(path);
    Confirm(kStateOpened, path);
    return true;
}

void TFileCommands::SaveSessionClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskSavePath(kSaveSessionCaption, SuggestedName(kSessionExtension), kSessionFileFilter,
                                         kSessionExtension);
        !path.isEmpty())
        SaveSessionTo(path.toStdString());
}

void TFileCommands::OpenSessionClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskOpenPath(kOpenSessionCaption, kSessionFileFilter); !path.isEmpty())
        OpenSessionFrom(path.toStdString());
}

bool TFileCommands::SaveSessionTo(const std::string& path)
{
    if (!Report(Compare ? Compare->SaveSession(path) : run_.SaveSession(path)))
        return false;
    RememberFile(path);
    Confirm(kSessionSaved, path);
    return true;
}

bool TFileCommands::OpenSessionFrom(const std::string& path)
{
    // The controller tells of the playback itself (TRunNotice::SessionOpened).
    if (!Report(run_.OpenSession(path)))
        return false;
    if (Compare && !Report(Compare->Replay(path)))
        return false;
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
    if (const QString path =
            AskSavePath(kSavePictureCaption, SuggestedName(kPictureExtension), kPictureFileFilter, kPictureExtension);
        !path.isEmpty())
        SavePictureTo(path.toStdString());
}

bool TFileCommands::SavePictureTo(const std::string& path)
{
    if (!form_.Shown())
        run_.Show();
    const QImage* shown = form_.Shown();
    const TStatus written = shown ? WritePictureFile(path, *shown) : TStatus::Error("there is no picture yet");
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
    // A GIF when its filter is picked or the name says so; an MP4 otherwise.
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent_, Tr(kExportVideoCaption),
                                                QDir(lastFolder_).filePath(SuggestedName(kMp4Extension)),
                                                Tr(kVideoFileFilter), &filter);
    if (path.isEmpty())
        return;
    Remember(path);
    const bool gif = filter.contains(QLatin1String("*.gif")) || path.endsWith(QLatin1String(kGifExtension), Qt::CaseInsensitive);
    const char* extension = gif ? kGifExtension : kMp4Extension;
    if (!path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
        path += QLatin1String(extension);
    ExportVideoTo(path.toStdString());
}

bool TFileCommands::ExportingVideo() const { return video_ && video_->Running(); }

bool TFileCommands::ExportVideoTo(const std::string& path)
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
    if (!Report(video_->Start(runner, data, run_, QString::fromStdString(path))))
        return false;
    Confirm(kVideoStarted, path);
    return true;
}

} // namespace antsim
