#pragma once
// TParameterFields: the form's three parameter fields (count, craziness, speed) as entries of the
// run: Enter takes a field's text as an action, a refused entry is marked in its field, and a field
// that is not being edited shows the value in force.

#include "simulation/action.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace antsim {

class TRunController;

class TParameterFields : public QObject {
public:
    /// The fields `count`, `craziness` and `speed` (children of some form) entering into `run`.
    TParameterFields(TRunController& run, QLineEdit* count, QLineEdit* craziness, QLineEdit* speed);

    /// Takes `edit`'s text as an entry of its setting; a refused one marks the field. Returns the
    /// reason for a refusal, empty when the entry was taken.
    QString Enter(QLineEdit* edit);
    /// Every field shows the value in force, unmarked.
    void ShowValuesInForce();
    /// Fields whose value in force changed otherwise than by their own entry (a move in time, a
    /// replayed action) show it, unless they are being edited: they have the keyboard and their
    /// text was typed since it was last shown.
    void SyncValuesInForce();
    /// `edit` shows the value in force, unmarked.
    void ShowValueInForce(QLineEdit* edit);

    /// Whether `edit` is marked as holding a refused entry.
    static bool MarkedRefused(const QLineEdit* edit);
    /// Whether any field is marked.
    bool AnyRefused() const;

    /// Called when the last refused entry's mark goes: its reason no longer stands.
    std::function<void()> RefusalsGone;

private:
    TAction::TKind KindOf(const QLineEdit* edit) const;
    void MarkRefused(QLineEdit* edit, bool refused);
    /// The value in force of the field's setting, as the field shows it.
    QString ValueInForce(const QLineEdit* edit) const;
    /// The value in force `edit` last showed or took.
    QString& InForceShown(const QLineEdit* edit);

    TRunController& run_;
    QLineEdit* count_;
    QLineEdit* craziness_;
    QLineEdit* speed_;
    QString countInForce_, crazinessInForce_, speedInForce_; // as last shown or entered
    QList<const QLineEdit*> posted_; // entries taken after the frame under way: their value in force follows
};

} // namespace antsim
