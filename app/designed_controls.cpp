#include "app/designed_controls.h"

#include "app/window_font.h"
#include "raster/picture_loader.h"

#include <QBitmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace antsim {

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    const QSize hint = label->sizeHint();
    label->setGeometry(rect.left(), rect.top(), std::max(rect.width(), hint.width()),
                       std::max(rect.height(), hint.height()));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, const QRect& rect)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(rect);
    // A field holding digits would otherwise align left even in a right-to-left window.
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QStringList& lines, const QRect& rect)
{
    // Room between the box's edge and its text.
    constexpr int kMargin = 2;
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(rect);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    QPalette face = memo->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    memo->setPalette(face);
    memo->document()->setDocumentMargin(kMargin);
    // Lines wrap rather than scroll sideways; the font below fits them unwrapped.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFont(FittingFont(WindowFont(), lines, rect.size() - QSize(2 * kMargin, 2 * kMargin)));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    // Persian paragraphs would otherwise start at the left edge.
    QTextOption paragraphs = memo->document()->defaultTextOption();
    paragraphs.setAlignment(Qt::AlignRight);
    paragraphs.setTextDirection(Qt::RightToLeft);
    memo->document()->setDefaultTextOption(paragraphs);
    return memo;
}

QPixmap LoadBannerPicture(const std::string& path)
{
    // Through the same guarded loader as every other picture: a pipe, a device or an outsized
    // file under the banner's name cannot hold up or exhaust the start.
    QImage picture;
    if (TStatus status = LoadPicture(path, kSmallPictureLimits, picture); !status) {
        qWarning("antsim: %s; the side panel shows no banner", status.Message().c_str());
        return {};
    }
    QPixmap banner = QPixmap::fromImage(picture);
    const QColor key = picture.pixelColor(0, picture.height() - 1);
    banner.setMask(banner.createMaskFromColor(key, Qt::MaskInColor));
    return banner;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

} // namespace antsim
