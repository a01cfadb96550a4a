#include "app/file_commands.h"

#include "app/form.h"
#include "app/texts.h"
#include "app/window_font.h"
#include "simulation/session.h"
#include "simulation/snapshot.h"

#include <QFileDialog>
#include <QImage>

namespace antsim {

namespace {

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TFileCommands::TFileCommands(QWidget* parent, TRunController& run, TForm1& form)
    : parent_(parent), run_(run), form_(form)
{
}

QString TFileCommands::AskSavePath(const char* caption, const QString& suggested, const char* filter,
                                   const char* extension)
{
    QString path = QFileDialog::getSaveFileName(parent_, FromUtf8(caption), suggested, FromUtf8(filter));
    if (!path.isEmpty() && !path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
        path += QLatin1String(extension);
    return path;
}

QString TFileCommands::AskOpenPath(const char* caption, const char* filter)
{
    return QFileDialog::getOpenFileName(parent_, FromUtf8(caption), QString(), FromUtf8(filter));
}

bool TFileCommands::Report(const TStatus& status)
{
    if (!status)
        ShowErrorReport(parent_, QString::fromStdString(status.Message()));
    return status.IsOk();
}

void TFileCommands::SaveStateClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskSavePath(kSaveStateCaption, {}, kStateFileFilter, kSnapshotExtension);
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

bool TFileCommands::SaveStateTo(const std::string& path) { return Report(run_.SaveState(path)); }

bool TFileCommands::OpenStateFrom(const std::string& path) { return Report(run_.OpenState(path)); }

void TFileCommands::SaveSessionClick()
{
    if (!run_.Created())
        return;
    if (const QString path = AskSavePath(kSaveSessionCaption, {}, kSessionFileFilter, kSessionExtension);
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

bool TFileCommands::SaveSessionTo(const std::string& path) { return Report(run_.SaveSession(path)); }

bool TFileCommands::OpenSessionFrom(const std::string& path) { return Report(run_.OpenSession(path)); }

void TFileCommands::SavePictureClick()
{
    if (!run_.Created())
        return;
    const QString name = QStringLiteral("frame-%1.png").arg(run_.World().Frame, 6, 10, QLatin1Char('0'));
    if (const QString path = AskSavePath(kSavePictureCaption, name, kPictureFileFilter, ".png"); !path.isEmpty())
        SavePictureTo(path.toStdString());
}

bool TFileCommands::SavePictureTo(const std::string& path)
{
    if (!form_.Shown())
        run_.Show();
    const QImage* shown = form_.Shown();
    // The frame's top bytes are 0, which a format with alpha would take for transparent.
    if (shown && shown->convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path), "PNG"))
        return true;
    return Report(TStatus::Error("Cannot save the picture to \"" + path + "\""));
}

} // namespace antsim
