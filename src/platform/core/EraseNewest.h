#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace zv {

// Removes the last occurrence of `value`, keeping the order of the rest. Lists of live things are
// appended to as things come alive, and the ones that come and go all the time (pooled bullets and
// effects) are the newest, so the search from the end is short where it matters.
template <class T>
bool EraseNewest(std::vector<T>& items, const T& value)
{
    const auto found = std::find(items.rbegin(), items.rend(), value);
    if (found == items.rend()) {
        return false;
    }
    items.erase(std::next(found).base());
    return true;
}

} // namespace zv
