#pragma once
// TAntInspector: a small panel with what one ant knows and does: its state and goal, its counters,
// where it is, whom it met last and the places it remembers. It reads the ant after a frame and
// changes nothing.

#include "simulation/hormiguita.h"
#include "view/view_texts.h"

#include <QGroupBox>
#include <QString>
#include <array>
#include <vector>

class QLabel;

namespace antsim {
class TWorld;

/// The ant of `world` with `id`; null when there is none (kNoAnt, or it has left the world).
const THormiguita* FindAnt(const TWorld& world, TAntId id);
/// The ant's remembered positions, oldest first (the order it would pass them on).
std::vector<TVector3> RememberedPositions(const THormiguita& ant);

/// The inspector's rows as texts, in the order of kInspectorCaptions: id, state, goal, steps,
/// best heard, rest ticks, load ticks, position, last met, remembered positions (one per line).
/// Counters at kNever or beyond read "never"; whole numbers are written in full.
using TAntFacts = std::array<QString, kInspectorRowCount>;
TAntFacts AntFacts(const THormiguita& ant);

class TAntInspector : public QGroupBox {
public:
    /// Empty, right to left, saying how to mark an ant.
    explicit TAntInspector(QWidget* parent = nullptr);

    /// Shows the ant `id` of `world` as it stands; kNoAnt shows the hint, an ant that has left
    /// the world says so.
    void ShowAnt(const TWorld& world, TAntId id);
    /// The ant shown; kNoAnt when none.
    TAntId AntId() const { return antId_; }
    /// The text of row `row` as shown, without its invisible direction marks (see AntFacts);
    /// empty while no ant is shown.
    QString Value(int row) const;
    /// The line above the rows: the hint, "gone", or empty while an ant is shown.
    QString Notice() const;

protected:
    /// A change of language: the line above the rows again, and the reading direction.
    void changeEvent(QEvent* event) override;

private:
    void ShowNotice(const char* text);

    QLabel* notice_ = nullptr;
    const char* noticeSource_ = nullptr; // what the notice says, untranslated
    std::array<QLabel*, kInspectorRowCount> values_{};
    TAntId antId_ = kNoAnt;
};

} // namespace antsim
