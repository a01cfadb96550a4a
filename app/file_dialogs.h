#pragma once
// The window's file dialogs: Qt's own (the same on every desktop, so that the window's language
// reaches every word of it), as QFileDialog::getSaveFileName and getOpenFileName ask. In Persian
// the list of files says everything in Persian too, where Qt's Persian catalogue and its locale
// data fall short: the columns' titles, the kinds ("پوشه" for "Folder"), the sizes in Persian units
// and digits, the dates in the Persian calendar, each laid out so that right to left does not
// scramble its parts.

#include <QIdentityProxyModel>
#include <QString>

class QWidget;

namespace antsim {

/// What the list of files shows in Persian; the file system model under it is Qt's.
class TPersianFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

/// A size in Persian: "۱۲ بایت", "۱۲٫۱ کیلوبایت" (1024 bytes a kilobyte).
QString PersianFileSize(qint64 bytes);

/// A file name chosen to save into (`path` suggested: a folder, or a file in one), empty when
/// cancelled; `selectedFilter` gets the filter chosen.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                        QString* selectedFilter = nullptr);
/// An existing file chosen to open, from `folder` on; empty when cancelled.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

} // namespace antsim
