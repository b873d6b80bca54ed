#pragma once

#include "platform/core/EraseNewest.h"

#include <vector>

namespace zv {

// The components of one kind that are active and enabled, in the order they came alive, so the
// renderer walks what it draws instead of the whole scene. Components add themselves in OnEnable
// and leave in OnDisable, which the engine also calls on destruction. Main thread only.
template <class T>
class LiveList {
public:
    static const std::vector<T*>& Items() { return items_; }
    static void Add(T& item) { items_.push_back(&item); }
    static void Remove(T& item) { EraseNewest(items_, &item); }

private:
    static inline std::vector<T*> items_;
};

} // namespace zv
