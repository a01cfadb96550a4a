#include "app/parameter_fields.h"

#include "app/language.h"
#include "app/run_controller.h"
#include "app/texts.h"

#include <QLineEdit>
#include <charconv>
#include <utility>

namespace antsim {

namespace {

// The dynamic property that marks a field holding a refused entry, and the field's colour then.
constexpr const char* kRefusedProperty = "antsimRefused";
constexpr QRgb kRefusedBase = 0xFFD8D8;

// The shortest text that reads back as exactly `value`, so that entering a shown value again
// changes nothing.
QString FloatText(float value)
{
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, int(result.ptr - text));
}

} // namespace

TParameterFields::TParameterFields(TRunController& run, QLineEdit* count, QLineEdit* craziness, QLineEdit* speed)
    : QObject(count->parent()), run_(run), count_(count), craziness_(craziness), speed_(speed)
{
    for (QLineEdit* edit : {count_, craziness_, speed_})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { MarkRefused(edit, false); });
}

TAction::TKind TParameterFields::KindOf(const QLineEdit* edit) const
{
    return edit == count_ ? TAction::TKind::Count : edit == craziness_ ? TAction::TKind::Craziness
                                                                       : TAction::TKind::Speed;
}

QString TParameterFields::Enter(QLineEdit* edit)
{
    TAction entry;
    entry.Kind = KindOf(edit);
    entry.Text = edit->text().toStdString();
    // Taken (or refused, and recorded so) between two frames, without waiting for one under way.
    const bool taken = run_.Takes(entry);
    run_.Post(entry);
    MarkRefused(edit, !taken);
    if (!taken)
        return entry.Kind == TAction::TKind::Count       ? Tr(kCountRefused)
               : entry.Kind == TAction::TKind::Craziness ? Tr(kCrazinessRefused)
                                                         : Tr(kSpeedRefused).arg(double(run_.MaxSpeed()));
    // The field keeps the text as typed; what it stands for is now in force, or will be after
    // the frame under way.
    if (run_.Stepping())
        posted_.append(edit);
    else
        InForceShown(edit) = ValueInForce(edit);
    return {};
}

bool TParameterFields::MarkedRefused(const QLineEdit* edit) { return edit->property(kRefusedProperty).toBool(); }

bool TParameterFields::AnyRefused() const
{
    return MarkedRefused(count_) || MarkedRefused(craziness_) || MarkedRefused(speed_);
}

void TParameterFields::MarkRefused(QLineEdit* edit, bool refused)
{
    if (MarkedRefused(edit) == refused)
        return;
    edit->setProperty(kRefusedProperty, refused);
    if (!refused && !AnyRefused() && RefusalsGone)
        RefusalsGone();
    if (refused) {
        QPalette marked = edit->palette();
        marked.setColor(QPalette::Base, QColor(kRefusedBase));
        edit->setPalette(marked);
    } else {
        edit->setPalette(QPalette()); // back to the form's colours
    }
}

QString TParameterFields::ValueInForce(const QLineEdit* edit) const
{
    const TWorld& world = run_.World();
    if (edit == count_)
        return QString::number(world.Ants.size());
    return FloatText(edit == craziness_ ? world.Settings.Craziness : world.Settings.Speed);
}

QString& TParameterFields::InForceShown(const QLineEdit* edit)
{
    return edit == count_ ? countInForce_ : edit == craziness_ ? crazinessInForce_ : speedInForce_;
}

void TParameterFields::ShowValueInForce(QLineEdit* edit)
{
    posted_.removeAll(edit);
    const QString value = ValueInForce(edit);
    InForceShown(edit) = value;
    if (edit->text() != value)
        edit->setText(value);
    MarkRefused(edit, false);
}

void TParameterFields::ShowValuesInForce()
{
    for (QLineEdit* edit : {count_, craziness_, speed_})
        ShowValueInForce(edit);
}

void TParameterFields::SyncValuesInForce()
{
    if (!run_.Created())
        return;
    // An entry posted during a frame is in force once that frame is taken in, as typed.
    for (const QLineEdit* edit : std::exchange(posted_, {}))
        InForceShown(edit) = ValueInForce(edit);
    for (QLineEdit* edit : {count_, craziness_, speed_})
        if (!(edit->hasFocus() && edit->isModified()) && ValueInForce(edit) != InForceShown(edit))
            ShowValueInForce(edit);
}

} // namespace antsim
