/*
 * Builds the help windows on demand. The guide is modeless: ShowGuide shows a heap-allocated
 * dialog and returns, and a static guarded pointer lets the next call find that window instead of
 * making a second. ShowAbout runs its box from the stack and returns only once the user has closed
 * it. The guide's page and the font's licence come from the program's built-in resources.
 */
#include "app/help_boxes.h"

#include "app/language.h"
#include "app/texts.h"
#include "app/window_font.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace antsim {

namespace {

constexpr const char* kFontLicenceResource = ":/fonts/OFL.txt";
constexpr QSize kGuideSize(760, 640);

} // namespace

QString GuideResource(TLanguage language)
{
    return language == TLanguage::English ? QStringLiteral("qrc:/guide/guide_en.html")
                                          : QStringLiteral("qrc:/guide/guide_fa.html");
}

void ShowGuide(QWidget* parent)
{
    // Closing deletes the dialog (WA_DeleteOnClose below), as does the end of its parent; the
    // guarded pointer then turns null by itself and the next call builds a new window. A plain
    // pointer would dangle here.
    static QPointer<QDialog> shown;
    if (shown) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    const TLanguage language = CurrentLanguage();
    auto* dialog = new QDialog(parent, Qt::Window);
    dialog->setObjectName(QStringLiteral("GuideWindow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Tr(kGuideCaption) + QStringLiteral(" - antsim"));
    dialog->setLayoutDirection(LanguageDirection(language));
    auto* column = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("GuideText"));
    text->setOpenExternalLinks(true);
    text->setSource(QUrl(GuideResource(language)), QTextDocument::HtmlResource);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(Tr(kCloseButton));
    // The Close button has the reject role, so its click arrives as rejected; going on to close()
    // is what sets off the deletion.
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
    // When the resource does not open, the box comes up without its details.
    if (licence.open(QIODevice::ReadOnly))
        box.setDetailedText(QString::fromUtf8(licence.readAll()));
    KeepLinesWhole(box);
    box.exec();
}

void ShowAboutQt(QWidget* parent) { QMessageBox::aboutQt(parent, ApplicationTitle()); }

} // namespace antsim
