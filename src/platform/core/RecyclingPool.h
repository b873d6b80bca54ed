#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace zv {

// A fixed set of reusable items handed out in turn, round and round, so the one handed out
// longest ago goes again next. Its storage is reserved when it is made: adding up to the
// capacity and handing out never allocate.
//
// The one rule: a hand-out takes the slot under the cursor, or the first slot when the cursor
// has run past the last, and leaves the cursor on the slot after the one taken.
template <class T>
class RecyclingPool {
public:
    // `firstSlot` is where the cursor starts, the slot of the first hand-out.
    explicit RecyclingPool(std::size_t capacity, std::size_t firstSlot = 0) : capacity_(capacity), cursor_(firstSlot)
    {
        items_.reserve(capacity);
    }

    // Refused, returning false, once the pool holds its capacity.
    bool Add(T item)
    {
        if (items_.size() >= capacity_) {
            return false;
        }
        items_.push_back(std::move(item));
        return true;
    }

    // The slot whose turn it is; none from an empty pool, though the cursor moves all the same.
    std::optional<std::size_t> TakeTurn()
    {
        const std::size_t slot = cursor_ >= items_.size() ? 0 : cursor_;
        cursor_ = slot + 1;
        return items_.empty() ? std::nullopt : std::optional<std::size_t>(slot);
    }

    // The slot after the last one taken, not yet wrapped: Size() right after the last slot's turn.
    std::size_t Cursor() const { return cursor_; }

    T& operator[](std::size_t slot) { return items_[slot]; }
    const T& operator[](std::size_t slot) const { return items_[slot]; }
    const std::vector<T>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return items_.empty(); }

private:
    std::vector<T> items_;
    std::size_t capacity_;
    std::size_t cursor_;
};

} // namespace zv
