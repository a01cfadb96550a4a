/*
 * Steps in a straight line from the last stone towards the mouse, leaving any remainder for the
 * next move.
 */
#include "app/stone_trail.h"

#include <cmath>

namespace antsim {

std::vector<QPoint> TStoneTrail::MoveTo(QPoint to)
{
    std::vector<QPoint> stones;
    if (!last_)
        return stones;
    const QPointF target(to);
    QPointF from = *last_;
    for (double left = std::hypot(target.x() - from.x(), target.y() - from.y()); left >= spacing_; left -= spacing_) {
        from += (target - from) * (spacing_ / left);
        stones.push_back(from.toPoint());
    }
    // Stored unrounded, so rounding errors don't add up along the drag.
    last_ = from;
    return stones;
}

} // namespace antsim
