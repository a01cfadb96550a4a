#include "view/mark_history.h"

#include "simulation/world.h"

#include <algorithm>

namespace antsim {

void TMarkHistory::Update(const TWorld& world)
{
    now_.clear();
    for (const auto& ant : world.Ants)
        if (ant->Tracked)
            now_.push_back(ant->Id);
    // Sorted copies keep this quick even when a loaded state has every ant marked.
    sorted_ = now_;
    std::sort(sorted_.begin(), sorted_.end());
    std::erase_if(marked_, [&](TAntId id) { return !std::binary_search(sorted_.begin(), sorted_.end(), id); });
    sorted_ = marked_;
    std::sort(sorted_.begin(), sorted_.end());
    for (const TAntId id : now_)
        if (!std::binary_search(sorted_.begin(), sorted_.end(), id))
            marked_.push_back(id);
}

} // namespace antsim
