#include "app/window_font.h"

#include "app/failure_texts.h"
#include "app/language.h"
#include "app/texts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <cmath>

namespace antsim {

namespace {

constexpr int kFontPixelSize = 11;
constexpr int kSmallestFontPixelSize = 8;
// The window's font, shipped inside the program: Persian and Latin letters close to the 11-dot
// font the form was laid out with, on tight lines. Its Persian letters run wider, so the
// explanation box takes the size at which its lines fit (FittingFont).
constexpr const char* kFontResource = ":/fonts/Vazirmatn-UI-Regular.ttf";

} // namespace

QFont WindowFont()
{
    // Loaded once from the program itself, so that every machine lays the form out alike.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("antsim: cannot load the font \"%s\"; the window uses DejaVu Sans", kFontResource);
            return QStringLiteral("DejaVu Sans");
        }
        return families.front();
    }();
    QFont font(family);
    font.setPixelSize(kFontPixelSize);
    return font;
}

QFont FittingFont(const QFont& base, const QStringList& lines, QSize room)
{
    QFont font = base;
    for (int size = base.pixelSize(); size >= kSmallestFontPixelSize; --size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= room.width() && std::ceil(metrics.lineSpacing()) * double(lines.size()) <= room.height())
            break;
    }
    return font;
}

void KeepLinesWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    box.ensurePolished();
    int widest = 0;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        const auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label)
            continue;
        const QFontMetrics metrics(label->font());
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line) + 2 * metrics.height()); // margins, rounding
    }
    // The texts share the box's width with its icon.
    if (const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); icon && !icon->pixmap().isNull())
        widest += icon->sizeHint().width() + std::max(0, grid->horizontalSpacing());
    // Room a spacer takes is room the box keeps, whatever it would wrap at.
    grid->addItem(new QSpacerItem(widest, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void ShowErrorReport(QWidget* parent, const QString& message)
{
    if (CurrentLanguage() == TLanguage::English) {
        ShowErrorBox(parent, message);
        return;
    }
    ShowErrorBox(parent, PersianFailure(message).Text, message);
}

void ShowErrorBox(QWidget* parent, const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    // A dialog is a window of its own: it takes the language's reading order explicitly.
    box.setLayoutDirection(LanguageDirection(CurrentLanguage()));
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

} // namespace antsim
