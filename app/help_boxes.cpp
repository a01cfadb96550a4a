#include "app/help_boxes.h"

#include "app/language.h"
#include "app/texts.h"
#include "app/window_font.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace antsim {

namespace {

constexpr const char* kFontLicenceResource = ":/fonts/OFL.txt";
constexpr const char* kInstalledGuideFolder = "../share/doc/antsim";
constexpr QSize kGuideSize(760, 640);

QString ProgramDir() { return QCoreApplication::applicationDirPath(); }

} // namespace

QStringList GuideCandidates(const QString& programDir)
{
    const QDir dir(programDir);
    return {QDir::cleanPath(dir.filePath(QString::fromLatin1(kGuideFile))),
            QDir::cleanPath(dir.filePath(QString::fromLatin1(kInstalledGuideFolder) + QLatin1Char('/') +
                                         QString::fromLatin1(kGuideFile)))};
}

QString FindGuide(const QString& programDir)
{
    for (const QString& candidate : GuideCandidates(programDir))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

void ShowGuide(QWidget* parent)
{
    static QPointer<QDialog> shown;
    if (shown) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    const QString guide = FindGuide(ProgramDir());
    if (guide.isEmpty()) {
        ShowErrorReport(parent, Tr(kGuideMissing).arg(GuideCandidates(ProgramDir()).join(QLatin1Char('\n'))));
        return;
    }
    auto* dialog = new QDialog(parent, Qt::Window);
    dialog->setObjectName(QStringLiteral("GuideWindow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Tr(kGuideCaption) + QStringLiteral(" - antsim"));
    auto* column = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("GuideText"));
    // The guide is written in English: it reads left to right in either language.
    text->setLayoutDirection(Qt::LeftToRight);
    text->setOpenExternalLinks(true);
    text->setSearchPaths({QFileInfo(guide).path()});
    text->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    column->addWidget(buttons);
    dialog->resize(kGuideSize);
    dialog->show();
    shown = dialog;
}

void ShowAbout(QWidget* parent, uint32_t seed)
{
    QMessageBox box(QMessageBox::NoIcon, Tr(kAboutCaption) + QStringLiteral(" - antsim"), QString(),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::PlainText);
    if (parent && !parent->windowIcon().isNull())
        box.setIconPixmap(parent->windowIcon().pixmap(64, 64));
    // Each line from the side the language starts at, as in the help box.
    const Qt::LayoutDirection direction = LanguageDirection(CurrentLanguage());
    box.setLayoutDirection(direction);
    box.setText(HelpBoxText(Tr(kAboutText).arg(QCoreApplication::applicationVersion()).arg(seed), direction));
    box.setInformativeText(HelpBoxText(Tr(kAboutLicences).arg(QString::fromLatin1(qVersion())), direction));
    QFile licence(QString::fromLatin1(kFontLicenceResource));
    if (licence.open(QIODevice::ReadOnly))
        box.setDetailedText(QString::fromUtf8(licence.readAll()));
    KeepLinesWhole(box);
    box.exec();
}

void ShowAboutQt(QWidget* parent) { QMessageBox::aboutQt(parent, ApplicationTitle()); }

} // namespace antsim
