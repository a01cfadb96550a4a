#include "app/file_dialogs.h"

#include "app/language.h"

#include <QCalendar>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QLocale>
#include <array>

namespace antsim {

namespace {

// The columns of Qt's file system model.
enum TColumn { kNameColumn, kSizeColumn, kKindColumn, kDateColumn };

// Shown only in the Persian window (the English one keeps Qt's own words), so they are not in
// the English catalogue.
constexpr const char* kColumnTitles[] = {"نام", "اندازه", "نوع", "تاریخ تغییر"};
constexpr const char* kByteUnits[] = {"بایت", "کیلوبایت", "مگابایت", "گیگابایت", "ترابایت"};
constexpr const char* kFolderKind = "پوشه";
constexpr const char* kFileKind = "پرونده";

// The kinds of the program's own files, by ending.
struct TKnownKind {
    const char* Suffix;
    const char* Kind;
};
constexpr TKnownKind kKnownKinds[] = {
    {"antstate", "وضعیت ذخیره‌شده"}, {"antsession", "جلسه"},       {"png", "تصویر PNG"},
    {"gif", "تصویر متحرک GIF"},     {"mp4", "ویدیوی MP4"},      {"csv", "جدول CSV"},
    {"txt", "متن"},                  {"jpg", "تصویر JPEG"},      {"jpeg", "تصویر JPEG"},
};

// Unicode's directional isolates: a run of digits and signs kept in its own order inside a
// right-to-left line.
const QChar kLeftToRightIsolate(0x2066);
const QChar kPopIsolate(0x2069);
const QChar kRightToLeftMark(0x200F);

QLocale Persian() { return QLocale(QLocale::Persian, QLocale::Iran); }

QString Isolated(const QString& text) { return kLeftToRightIsolate + text + kPopIsolate; }

QString PersianKind(const QFileInfo& info)
{
    if (info.isDir())
        return QString::fromUtf8(kFolderKind);
    const QString suffix = info.suffix().toLower();
    for (const TKnownKind& known : kKnownKinds)
        if (suffix == QLatin1String(known.Suffix))
            return QString::fromUtf8(known.Kind);
    // Any other: a file, and its ending as it is written.
    return suffix.isEmpty() ? QString::fromUtf8(kFileKind)
                            : QString::fromUtf8(kFileKind) + QLatin1Char(' ') + Isolated(info.suffix().toUpper());
}

QString PersianDate(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    const QLocale persian = Persian();
    const QCalendar solar(QCalendar::System::Jalali);
    const QDateTime local = when.toLocalTime();
    // The date at the right, the time at its left, each in its own order.
    return kRightToLeftMark + Isolated(persian.toString(local.date(), QStringLiteral("yyyy/MM/dd"), solar)) +
           QLatin1Char(' ') + Isolated(persian.toString(local.time(), QStringLiteral("HH:mm")));
}

QString Ask(QFileDialog& dialog, QString* selectedFilter)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (CurrentLanguage() == TLanguage::Persian) {
        dialog.setProxyModel(new TPersianFileModel(&dialog));
        // The Persian words are longer than Qt's columns are made for: each column as wide as
        // what it shows, so that nothing is cut (a cut would break a size or a date apart).
        if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
            for (int column : {kSizeColumn, kKindColumn, kDateColumn})
                view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const int answer = dialog.exec();
    // Without a window manager nothing gives the keyboard back to the window the dialog came
    // from, and every key after it would be lost.
    if (QWidget* owner = dialog.parentWidget())
        owner->window()->activateWindow();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

} // namespace

QString PersianFileSize(qint64 bytes)
{
    const QLocale persian = Persian();
    int unit = 0;
    double amount = double(bytes);
    while (amount >= 1024 && unit + 1 < int(std::size(kByteUnits))) {
        amount /= 1024;
        ++unit;
    }
    const QString number = unit == 0 ? persian.toString(bytes) : persian.toString(amount, 'f', amount < 10 ? 1 : 0);
    return kRightToLeftMark + Isolated(number) + QLatin1Char(' ') + QString::fromUtf8(kByteUnits[unit]);
}

QVariant TPersianFileModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() == kNameColumn)
        return QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case kSizeColumn:
        return info.isDir() ? QString() : PersianFileSize(info.size());
    case kKindColumn:
        return PersianKind(info);
    case kDateColumn:
        return PersianDate(info.lastModified());
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant TPersianFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(std::size(kColumnTitles)))
        return QString::fromUtf8(kColumnTitles[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                        QString* selectedFilter)
{
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return Ask(dialog, selectedFilter);
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ask(dialog, nullptr);
}

} // namespace antsim
