#pragma once
// TMarkHistory: the order in which ants were marked with the tracking tool, kept outside the world
// (which only knows whether each ant is marked), so that "the last ant marked" can be found again
// after presses, loads and count changes.

#include "simulation/hormiguita.h"

#include <vector>

namespace antsim {

class TWorld;

class TMarkHistory {
public:
    /// Brings the history up to date with `world`: ants marked since the last call are appended
    /// (several at once in stepping order); ants no longer marked, or gone, are dropped.
    void Update(const TWorld& world);
    /// The last ant marked that is still marked; kNoAnt when none is.
    TAntId Last() const { return marked_.empty() ? kNoAnt : marked_.back(); }
    /// The marked ants, first marked first.
    const std::vector<TAntId>& Marked() const { return marked_; }
    void Clear() { marked_.clear(); }

private:
    std::vector<TAntId> marked_;
    // Scratch: the ants marked in the world in stepping order, and a sorted list to search.
    std::vector<TAntId> now_;
    std::vector<TAntId> sorted_;
};

} // namespace antsim
