#include "app/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <functional>
#include <memory>

namespace antsim {

namespace {

// The program's English texts, built into it from translations/antsim_en.ts.
constexpr const char* kEnglishFile = ":/i18n/antsim_en.qm";
// Qt's own Persian texts (Debian: qt6-translations-l10n), in Qt's translations folder.
constexpr const char* kQtPersianName = "qtbase_fa.qm";
// Qt's words that catalogue leaves in English, built into the program from
// translations/antsim_qt_fa.ts; installed after it, so that these win.
constexpr const char* kQtPersianExtraFile = ":/i18n/antsim_qt_fa.qm";
// Where an object keeps the source of one of its texts: the Persian source and the text the last
// translation showed, so that a text its owner changed since can be told apart.
constexpr const char* kSourceProperty = "_antsim_source_";

struct TTranslators {
    std::unique_ptr<QTranslator> Qt;
    std::unique_ptr<QTranslator> QtExtra;
    std::unique_ptr<QTranslator> Program;
    TLanguage Language = TLanguage::Persian;
};

TTranslators& Installed()
{
    static TTranslators translators;
    return translators;
}

void Remove(std::unique_ptr<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

std::unique_ptr<QTranslator> Load(const QString& path)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return nullptr;
    return translator;
}

void Retranslate(QObject* object, const char* field, const QString& shown,
                 const std::function<void(const QString&)>& set)
{
    if (shown.isEmpty())
        return;
    const QByteArray name = QByteArray(kSourceProperty) + field;
    const QStringList memo = object->property(name.constData()).toStringList();
    // Unchanged since the last translation: its source is known. Otherwise (first seen, or set
    // again by its owner) what it shows is its source.
    const QString source = memo.size() == 2 && memo[1] == shown ? memo[0] : shown;
    const QString translated = Tr(source);
    object->setProperty(name.constData(), QStringList{source, translated});
    if (translated != shown)
        set(translated);
}

// An action's tool tip, unless it is only the one Qt makes from the text.
bool OwnToolTip(const QAction* action)
{
    QString plain = action->text();
    plain.remove(QLatin1Char('&'));
    return action->toolTip() != plain && !action->toolTip().isEmpty();
}

void RetranslateObject(QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (action->menu())
            return; // a submenu's action: the menu's title is its text
        const bool ownTip = OwnToolTip(action);
        Retranslate(action, "text", action->text(), [action](const QString& t) { action->setText(t); });
        if (ownTip)
            Retranslate(action, "toolTip", action->toolTip(), [action](const QString& t) { action->setToolTip(t); });
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    Retranslate(widget, "toolTip", widget->toolTip(), [widget](const QString& t) { widget->setToolTip(t); });
    Retranslate(widget, "windowTitle", widget->windowTitle(), [widget](const QString& t) { widget->setWindowTitle(t); });
    Retranslate(widget, "accessibleName", widget->accessibleName(),
                [widget](const QString& t) { widget->setAccessibleName(t); });
    Retranslate(widget, "accessibleDescription", widget->accessibleDescription(),
                [widget](const QString& t) { widget->setAccessibleDescription(t); });
    if (auto* label = qobject_cast<QLabel*>(widget))
        Retranslate(label, "text", label->text(), [label](const QString& t) { label->setText(t); });
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        Retranslate(button, "text", button->text(), [button](const QString& t) { button->setText(t); });
    else if (auto* menu = qobject_cast<QMenu*>(widget))
        Retranslate(menu, "title", menu->title(), [menu](const QString& t) { menu->setTitle(t); });
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < box->count(); ++i)
            Retranslate(box, QByteArray("item").append(QByteArray::number(i)).constData(), box->itemText(i),
                        [box, i](const QString& t) { box->setItemText(i, t); });
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        Retranslate(group, "title", group->title(), [group](const QString& t) { group->setTitle(t); });
}

} // namespace

QString Tr(const char* source) { return QCoreApplication::translate(kTextContext, source); }

QString Tr(const QString& source) { return Tr(source.toUtf8().constData()); }

std::optional<TLanguage> LanguageFromCode(const QString& code)
{
    if (code == QLatin1String("fa"))
        return TLanguage::Persian;
    if (code == QLatin1String("en"))
        return TLanguage::English;
    return std::nullopt;
}

QString LanguageCode(TLanguage language)
{
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("fa");
}

Qt::LayoutDirection LanguageDirection(TLanguage language)
{
    return language == TLanguage::English ? Qt::LeftToRight : Qt::RightToLeft;
}

bool ApplyLanguage(TLanguage language)
{
    TTranslators& installed = Installed();
    std::unique_ptr<QTranslator> qt, qtExtra, program;
    if (language == TLanguage::Persian) {
        qtExtra = Load(QString::fromLatin1(kQtPersianExtraFile));
        if (!qtExtra)
            qWarning("antsim: cannot load the Persian words Qt lacks (%s)", kQtPersianExtraFile);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        qt = Load(folder + QLatin1Char('/') + QLatin1String(kQtPersianName));
        if (!qt)
            qWarning("antsim: cannot load Qt's Persian texts (%s/%s; Debian package qt6-translations-l10n): "
                     "Qt's own dialogs and buttons stay English",
                     qPrintable(folder), kQtPersianName);
    } else {
        program = Load(QString::fromLatin1(kEnglishFile));
        if (!program) {
            qWarning("antsim: cannot load the English texts (%s)", kEnglishFile);
            return false;
        }
    }
    Remove(installed.Qt);
    Remove(installed.QtExtra);
    Remove(installed.Program);
    installed.Qt = std::move(qt);
    installed.QtExtra = std::move(qtExtra);
    installed.Program = std::move(program);
    // The one installed last is asked first.
    for (QTranslator* translator : {installed.Qt.get(), installed.QtExtra.get(), installed.Program.get()})
        if (translator)
            QCoreApplication::installTranslator(translator);
    installed.Language = language;
    // Dialogs made from now on read in the language's direction, Qt's translation or not.
    QGuiApplication::setLayoutDirection(LanguageDirection(language));
    return true;
}

TLanguage CurrentLanguage() { return Installed().Language; }

void RemoveTranslations()
{
    TTranslators& installed = Installed();
    Remove(installed.Qt);
    Remove(installed.QtExtra);
    Remove(installed.Program);
    installed.Language = TLanguage::Persian;
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void RetranslateTexts(QObject* root)
{
    RetranslateObject(root);
    for (QObject* object : root->findChildren<QObject*>())
        RetranslateObject(object);
}

} // namespace antsim
