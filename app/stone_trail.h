#pragma once
// TStoneTrail: where a drag with the stone tool puts its stones: from the stone the press put down,
// one every Spacing along the way the mouse takes, each measured from the one before.

#include <QPoint>
#include <QPointF>
#include <optional>
#include <vector>

namespace antsim {

class TStoneTrail {
public:
    explicit TStoneTrail(double spacing) : spacing_(spacing) {}

    /// A press put a stone at `at`: a drag goes on from there.
    void Start(QPoint at) { last_ = QPointF(at); }
    /// The drag is over, or the press put no stone.
    void Stop() { last_.reset(); }
    bool Active() const { return last_.has_value(); }
    /// The mouse moved to `to`: the points, rounded to whole dots, where stones go on the way
    /// there (none while the mouse is less than Spacing from the last stone, or without Start).
    std::vector<QPoint> MoveTo(QPoint to);

private:
    double spacing_;
    std::optional<QPointF> last_;
};

} // namespace antsim
